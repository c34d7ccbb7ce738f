#pragma once

#include <QString>

namespace merkant {

// The program's help lives in the program folder's "help" folder as one page
// per topic number plus a contents page. Pages that are missing are written
// on first use, so a fresh folder has working help.
class HelpPages {
public:
    explicit HelpPages(const QString &programFolder);

    // The page of the topic (written when missing); an unknown topic gives
    // the contents page.
    QString topicPage(int topic) const;
    // The contents page listing every topic.
    QString contentsPage() const;
    // The screen a topic describes; empty for an unknown topic.
    static QString topicTitle(int topic);

private:
    QString writeTopic(int topic) const;
    QString ensure(const QString &fileName, const QString &title, const QString &body) const;
    QString m_folder;
};

} // namespace merkant
