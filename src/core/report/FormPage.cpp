#include "FormPage.h"

#include "ReportRenderer.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace tav::report {

namespace {

constexpr double MmPerInch = 25.4;
constexpr int PdfDpi = 1200;

QFont FontOf(const FormTextStyle &style)
{
    QFont font(style.family);
    // Courier New and Arial may be missing; a monospaced or sans-serif face of the system takes their place.
    font.setStyleHint(style.family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return font;
}

} // namespace

double TextWidth(const FormTextStyle &style, const QString &text)
{
    // Measured at a large pixel size, where hinting does not round the advances, then scaled to the point size.
    constexpr int MeasureEm = 1000;
    QFont font = FontOf(style);
    font.setPixelSize(MeasureEm);
    const double emMm = style.pointSize * MmPerInch / 72.0;
    return QFontMetricsF(font).horizontalAdvance(text) / MeasureEm * emMm;
}

std::vector<const FormText *> FormPage::dataOf(const QString &element) const
{
    std::vector<const FormText *> found;
    for (const FormText &t : texts)
        if (t.layer == FormLayer::Data && t.element == element)
            found.push_back(&t);
    std::stable_sort(found.begin(), found.end(), [](const FormText *a, const FormText *b) { return a->box < b->box; });
    return found;
}

const FormText *FormPage::dataBox(const QString &element, int box) const
{
    for (const FormText &t : texts)
        if (t.layer == FormLayer::Data && t.element == element && t.box == box)
            return &t;
    return nullptr;
}

QString FormPage::dataText(const QString &element) const
{
    QString joined;
    for (const FormText *t : dataOf(element))
        joined += t->text;
    return joined;
}

FormPicture Resolve(const FormPage &page, const FormPaintOptions &options)
{
    FormPicture picture;
    const bool wholeForm = options.mode != FormMode::OfficialForm;
    for (const FormText &t : page.texts) {
        FormText shown = t;
        if (t.layer == FormLayer::Form) {
            if (!wholeForm)
                continue;
            if (options.mode == FormMode::PlainPaper) {
                // Black and white: texts on a white (or no) background print black on white, any other white on black.
                const bool white = !t.style.background.isValid() || t.style.background.alpha() == 0
                                   || t.style.background == QColor(Qt::white);
                shown.style.colour = white ? QColor(Qt::black) : QColor(Qt::white);
                shown.style.background = white ? (t.style.background.isValid() ? QColor(Qt::white) : QColor()) : QColor(Qt::black);
            }
        } else {
            shown.style.bold = options.boldData;
            shown.style.colour = Qt::black;
            shown.style.background = QColor();
        }
        if (!shown.text.isEmpty() && shown.rect.width() > 0) {
            // Blanks that pad a group to its width are not ink; only what shows must fit.
            const double width = TextWidth(shown.style, shown.text.trimmed());
            if (width > shown.rect.width())
                shown.style.pointSize *= shown.rect.width() / width * 0.98;
        }
        picture.texts.push_back(std::move(shown));
    }
    if (wholeForm) {
        for (FormBox b : page.boxes) {
            if (options.mode == FormMode::PlainPaper) {
                b.pen = Qt::black;
                if (b.fill.isValid() && b.fill.alpha() > 0 && b.fill != QColor(Qt::white))
                    b.fill = Qt::black;
            }
            picture.boxes.push_back(b);
        }
        for (FormRule r : page.rules) {
            if (options.mode == FormMode::PlainPaper)
                r.colour = Qt::black;
            picture.rules.push_back(r);
        }
    }
    return picture;
}

void PaintFormPage(QPainter &painter, const FormPage &page, const FormPaintOptions &options)
{
    const FormPicture picture = Resolve(page, options);
    QPaintDevice *device = painter.device();
    const double scale = device->logicalDpiX() / MmPerInch;
    // The painter's origin is the corner of the printable area; the layout is placed from the paper's corner.
    QPointF deviceOrigin;
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device))
        deviceOrigin = paged->pageLayout().paintRectPixels(device->logicalDpiX()).topLeft();
    const QPointF offset = options.offset + (options.addLayoutMargin ? page.layoutMargin : QPointF());
    auto x = [&](double mm) { return (mm + offset.x()) * scale - deviceOrigin.x(); };
    auto y = [&](double mm) { return (mm + offset.y()) * scale - deviceOrigin.y(); };
    auto rectOf = [&](const QRectF &r) { return QRectF(x(r.left()), y(r.top()), r.width() * scale, r.height() * scale); };

    painter.save();
    for (const FormBox &b : picture.boxes) {
        if (b.fill.isValid())
            painter.fillRect(rectOf(b.rect), b.fill);
    }
    for (const FormBox &b : picture.boxes) {
        QPen pen(b.pen);
        pen.setWidthF(b.width * scale);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rectOf(b.rect));
    }
    for (const FormRule &r : picture.rules) {
        QPen pen(r.colour);
        pen.setWidthF(r.width * scale);
        painter.setPen(pen);
        painter.drawLine(QLineF(x(r.line.x1()), y(r.line.y1()), x(r.line.x2()), y(r.line.y2())));
    }
    for (const FormText &t : picture.texts) {
        if (t.text.isEmpty())
            continue;
        const QRectF r = rectOf(t.rect);
        if (t.style.background.isValid() && t.style.background.alpha() > 0)
            painter.fillRect(r, t.style.background);
        painter.setPen(t.style.colour);
        painter.setFont(FontOf(t.style));
        painter.drawText(r, int(AlignmentFlag(t.align) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), t.text);
    }
    painter.restore();
}

bool PaintFormPages(const std::vector<FormPage> &pages, const FormPaintOptions &options, QPagedPaintDevice &device)
{
    return PaintFormPages(pages, std::vector<FormPaintOptions>(pages.size(), options), device);
}

bool PaintFormPages(const std::vector<FormPage> &pages, const std::vector<FormPaintOptions> &options, QPagedPaintDevice &device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        PaintFormPage(painter, pages[i], options[i]);
    }
    return painter.end();
}

QString FormPdfTitle(const std::vector<FormPage> &pages)
{
    if (pages.size() != 1)
        return QStringLiteral("Declaração de Rendimentos - Modelo 3");
    QString name = pages.front().title;
    for (const char *preview : {"Visualizar impressão:", "Visualizar impressão", "Ver Anexo:", "Visualizar"})
        if (name.startsWith(QString::fromUtf8(preview))) {
            name = name.mid(QString::fromUtf8(preview).size()).trimmed();
            break;
        }
    return name;
}

bool WriteFormPdf(const std::vector<FormPage> &pages, const FormPaintOptions &options, const QString &path, QString *error)
{
    return WriteFormPdf(pages, std::vector<FormPaintOptions>(pages.size(), options), path, error);
}

bool WriteFormPdf(const std::vector<FormPage> &pages, const std::vector<FormPaintOptions> &options, const QString &path, QString *error)
{
    return SavePdf(path, PdfDpi, FormPdfTitle(pages),
                   [&](QPdfWriter &writer) { return PaintFormPages(pages, options, writer); }, error);
}

} // namespace tav::report
