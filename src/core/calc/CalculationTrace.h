#pragma once

#include <QByteArray>
#include <QString>

namespace tav {

// Where a traced calculation sends its text: the raw printer channel in the program, standard output in the
// command-line tool, a buffer in tests. open() comes before the first line, close() after the last data.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void open() {}
    virtual void write(const QByteArray &bytes) = 0;
    virtual void close() {}
};

// Amount formats of the trace: ",0.00 EUR" (thousands '.', decimals ',') and "0.00 EUR" (no thousands).
QString FormatTraceAmount(double amount);
QString FormatTraceAmountPlain(double amount);

// The trace of one run: lines end in LF CR; a page holds 65 lines, each further page starts after a form
// feed; the sink is opened at the first line and, at the end, gets a last form feed and is closed.
class TracePrinter {
public:
    static constexpr int LinesPerPage = 65;
    static constexpr int AmountWidth = 15;

    explicit TracePrinter(TraceSink *sink) : sink_(sink) {}
    ~TracePrinter() { finish(); }
    TracePrinter(const TracePrinter &) = delete;
    TracePrinter &operator=(const TracePrinter &) = delete;

    void line(const QString &text);
    // A label followed by the amount, left-padded with blanks to 15 characters (never cut).
    void amount(const QString &label, double value);
    void plainAmount(const QString &label, double value);
    void finish();

private:
    TraceSink *sink_;
    bool opened_ = false;
    bool finished_ = false;
    int linesOnPage_ = 0;
};

} // namespace tav
