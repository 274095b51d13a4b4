/*
 * Replays a recorded list of drawing operations on a QPainter. ReplaySketch walks the list in
 * order, applies the pen and brush carried by each operation and then draws it. Only the current
 * position passes from one operation to the next, from MoveTo or LineTo to a later LineTo.
 */
#include "canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>

namespace selvan {
namespace {

QColor ToQColor(SketchColor color)
{
    return QColor(color.Red, color.Green, color.Blue);
}

QPoint ToQPoint(SketchPoint point)
{
    return QPoint(point.X, point.Y);
}

void ApplySettings(QPainter& painter, const SketchOp& op)
{
    // A flat cap leaves a line's end point unpainted.
    const Qt::PenStyle style = op.Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine;
    painter.setPen(QPen(ToQColor(op.Pen.Color), op.Pen.Width, style, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The background shows only in opaque mode, where it fills the gaps of dotted lines and the
    // area behind text.
    painter.setBackground(ToQColor(op.Brush.Color));
    painter.setBackgroundMode(op.Brush.Style == bsSolid ? Qt::OpaqueMode : Qt::TransparentMode);
}

void Rectangle(QPainter& painter, const SketchOp& op)
{
    const QPoint topLeft = ToQPoint(op.Points[0]);
    // The second corner is exclusive: corners (0, 0) and (10, 10) fill pixels 0 to 9.
    const QPoint size = ToQPoint(op.Points[1]) - topLeft;
    if (op.Brush.Style == bsSolid)
        painter.fillRect(QRect(topLeft.x(), topLeft.y(), size.x(), size.y()), ToQColor(op.Brush.Color));
    // A stroked rectangle covers one pixel more than its size.
    painter.drawRect(QRectF(topLeft, QSizeF(size.x() - 1, size.y() - 1)));
}

// The parametric angle, in degrees, at which the ray from the ellipse's
// centre through `point` meets the ellipse of `box`.
qreal ParametricAngle(const QRectF& box, SketchPoint point)
{
    const qreal dx = point.X - box.center().x();
    const qreal dyUp = box.center().y() - point.Y;
    // Scaling by the box sides undoes the ellipse's stretch: in a 200 by 100 box, dx = 100 and
    // dyUp = 50 give 45 degrees.
    return std::atan2(box.width() * dyUp, box.height() * dx) * 180 / static_cast<double>(Pi);
}

void Arc(QPainter& painter, const SketchOp& op)
{
    const QRectF box(ToQPoint(op.Points[0]), ToQPoint(op.Points[1]));
    const qreal start = ParametricAngle(box, op.Points[2]);
    // Adding 360 keeps fmod's argument positive: from 170 to -170 gives -340 + 360 = 20, a short
    // counterclockwise sweep.
    qreal sweep = std::fmod(ParametricAngle(box, op.Points[3]) - start + 360, 360);
    // Ends on the same ray mean the whole ellipse, not an empty arc.
    if (sweep <= 0 || op.Points[2] == op.Points[3])
        sweep = 360;
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    painter.drawPath(path);
}

void TextOut(QPainter& painter, const SketchOp& op)
{
    painter.setPen(ToQColor(op.FontColor));
    const QFontMetrics metrics(painter.font());
    // drawText takes the baseline, so the ascent is added to make the recorded point the top of
    // the text.
    painter.drawText(op.Points[0].X, op.Points[0].Y + metrics.ascent(), QString::fromStdString(op.Text));
}

} // namespace

void ReplaySketch(QPainter& painter, const std::vector<SketchOp>& ops)
{
    painter.save();
    // Starts at (0, 0), which is where a LineTo without an earlier MoveTo begins.
    QPoint position;
    for (const SketchOp& op : ops) {
        ApplySettings(painter, op);
        const QPoint target = ToQPoint(op.Points[0]);
        switch (op.Kind) {
        case SketchOpKind::Rectangle: Rectangle(painter, op); break;
        case SketchOpKind::Arc: Arc(painter, op); break;
        case SketchOpKind::MoveTo: position = target; break;
        case SketchOpKind::LineTo:
            painter.drawLine(position, target);
            position = target;
            break;
        case SketchOpKind::TextOut: TextOut(painter, op); break;
        }
    }
    painter.restore();
}

} // namespace selvan
