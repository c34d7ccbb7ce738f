#pragma once

#include <QString>
#include <stdexcept>

namespace merkant {

// An error of the database engine; the message is shown to the user as it is.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int sqliteCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(sqliteCode) {}
    const QString &message() const { return m_message; }
    int sqliteCode() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

} // namespace merkant
