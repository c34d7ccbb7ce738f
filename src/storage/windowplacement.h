#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace merkant {

// Where each window was last placed: its top-left position and its size,
// kept per window name in placement.ini of a settings folder. The folder is
// given as the screens give it ("data"): a relative folder lies under the
// program folder, an absolute one is taken as it is.
class WindowPlacementStore {
public:
    explicit WindowPlacementStore(const QString &folder = QStringLiteral("data"),
                                  const QString &programFolder = QString());   // empty: ProgramPaths

    QString filePath() const;

    // The stored placement, or nothing when none (or only a damaged one) is stored.
    std::optional<QRect> load(const QString &windowName) const;
    // False when the name is empty or the placement has no area, or the file cannot be written.
    bool save(const QString &windowName, const QRect &placement) const;

private:
    QString m_file;
};

} // namespace merkant
