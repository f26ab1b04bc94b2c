#pragma once

// A page of an official form as placed elements in millimetres from the layout origin: the form's own drawing
// (titles, box numbers, frames, fills) and the data that goes into its boxes. Painting decides per mode which
// layer shows and in which colours: on the pre-printed form only the data, on plain paper and in the preview
// the whole form.

#include "ReportDocument.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace tav::report {

enum class FormLayer { Form, Data };

// The font of a form text: family, size and weight, text colour and background (an invalid background is
// transparent).
struct FormTextStyle {
    QString family = QStringLiteral("Courier New");
    double pointSize = 10;
    bool bold = false;
    QColor colour = Qt::black;
    QColor background;
};

// A text of the page. Data texts name the layout element they come from and, for digit boxes and amount
// groups, the box (1-based) or the group (1 thousands, 2 units, 3 cents).
struct FormText {
    QRectF rect;
    QString text;
    FormTextStyle style;
    Align align = Align::Left;
    FormLayer layer = FormLayer::Data;
    QString element;
    int box = 0;
};

// Lines and outline boxes are always part of the form's own drawing; a box may be filled.
struct FormRule {
    QLineF line;
    QColor colour = Qt::black;
    double width = 0.2;
};

struct FormBox {
    QRectF rect;
    QColor pen = Qt::black;
    QColor fill; // invalid: not filled
    double width = 0.2;
};

struct FormPage {
    QString title;             // the preview caption and the PDF title
    QPointF layoutMargin;      // where the layout origin sits on the screen view (left, top)
    std::vector<FormText> texts;
    std::vector<FormRule> rules;
    std::vector<FormBox> boxes;

    // The data texts of an element, in box order.
    std::vector<const FormText *> dataOf(const QString &element) const;
    // The data text of one box of an element (null when the element has no such box).
    const FormText *dataBox(const QString &element, int box) const;
    // The texts of the element's boxes joined in box order (digit boxes give back the field's text).
    QString dataText(const QString &element) const;
};

enum class FormMode {
    OfficialForm, // printing onto the pre-printed form: the data alone
    PlainPaper,   // printing on blank paper: the whole form, in black and white
    Preview       // the screen: the whole form in its own colours
};

struct FormPaintOptions {
    QPointF offset;            // where the layout origin lands, millimetres from the sheet's top-left corner
    bool addLayoutMargin = false; // the screen view and a PDF without a printer: the page's own margins are added
    FormMode mode = FormMode::OfficialForm;
    bool boldData = false;
};

// What painting draws for a page in a mode: the texts, rules and boxes that show and their final colours
// and weights. A text wider than its box is drawn in a smaller font, so that it stays inside (never cut).
// Painting draws exactly this, so it can be checked without painting.
struct FormPicture {
    std::vector<FormText> texts;
    std::vector<FormRule> rules;
    std::vector<FormBox> boxes;
};
FormPicture Resolve(const FormPage &page, const FormPaintOptions &options);
// The width of a text in its style (millimetres).
double TextWidth(const FormTextStyle &style, const QString &text);

// Paints the page on an A4 page of the device (the painter is active; its unit is the device's pixel).
void PaintFormPage(QPainter &painter, const FormPage &page, const FormPaintOptions &options);
// Paints pages one after the other on an A4 device with zero margins. False when painting cannot start.
bool PaintFormPages(const std::vector<FormPage> &pages, const FormPaintOptions &options, QPagedPaintDevice &device);
// Pages each placed by its own options (a whole return, every page at its own margins); options has one entry
// per page.
bool PaintFormPages(const std::vector<FormPage> &pages, const std::vector<FormPaintOptions> &options, QPagedPaintDevice &device);
// The title of a PDF of pages: one page's name without its preview wording ("MOD.3 - Frente", "Anexo G1"),
// else the return's.
QString FormPdfTitle(const std::vector<FormPage> &pages);
// Writes the pages as an A4 PDF file titled FormPdfTitle; on failure *error says why.
bool WriteFormPdf(const std::vector<FormPage> &pages, const FormPaintOptions &options, const QString &path,
                  QString *error = nullptr);
bool WriteFormPdf(const std::vector<FormPage> &pages, const std::vector<FormPaintOptions> &options, const QString &path,
                  QString *error = nullptr);

} // namespace tav::report
