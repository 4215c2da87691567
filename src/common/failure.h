#pragma once

#include <QString>
#include <stdexcept>

// A failure that a handler lets escape; the application's error report shows its message.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
