#pragma once

#include <QString>
#include <stdexcept>

namespace merkant {

// An error of the database engine; the message is Czech and shown to the user
// as it is. The detail keeps the underlying engine's own text, for support.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int sqliteCode = 0, const QString &detail = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_code(sqliteCode), m_detail(detail) {}
    const QString &message() const { return m_message; }
    int sqliteCode() const { return m_code; }
    const QString &detail() const { return m_detail; }

private:
    QString m_message;
    int m_code;
    QString m_detail;
};

} // namespace merkant
