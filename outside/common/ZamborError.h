#pragma once
// The one exception type of the data-file library.
#include <QString>
#include <stdexcept>

class EZamborCommon : public std::runtime_error {
public:
    explicit EZamborCommon(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};
