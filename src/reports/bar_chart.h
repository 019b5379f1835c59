#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

// A bar chart drawn with QPainter: one bar per period, stacked from parts in their own colours, its label
// below and its value text above. The bars share one scale, the tallest filling the height.
class BarChart : public QWidget {
    Q_OBJECT

public:
    struct Part {
        qint64 value = 0;
        QColor color;
    };
    struct Bar {
        QString label;
        QString value_text;
        std::vector<Part> parts;
        bool marked = false; // drawn with its label in bold (the chosen period)
    };

    explicit BarChart(QWidget* parent = nullptr);

    void set_bars(std::vector<Bar> bars);
    const std::vector<Bar>& bars() const { return bars_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bar> bars_;
};
