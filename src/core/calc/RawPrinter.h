#pragma once

#include "CalculationTrace.h"

#include <QByteArray>
#include <QString>

namespace tav {

// Sends bytes unchanged to a printer through the system's spooler ("lp -o raw"): the default printer, or
// the named one. The bytes are collected and handed over in one job when the sink closes.
class RawPrinterSink : public TraceSink {
public:
    explicit RawPrinterSink(QString printer = QString()) : printer_(std::move(printer)) {}
    void open() override { bytes_.clear(); }
    void write(const QByteArray &bytes) override { bytes_ += bytes; }
    void close() override;
    bool lastJobSent() const { return sent_; }
    const QByteArray &bytes() const { return bytes_; }

private:
    QString printer_;
    QByteArray bytes_;
    bool sent_ = false;
};

} // namespace tav
