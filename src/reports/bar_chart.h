#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

// A bar chart drawn with QPainter: one bar per period, stacked from parts in their own colours, its label
// below and its value text above. The bars share one scale, the tallest filling the height. A legend above the
// bars says what the colours stand for, its items running on over as many lines as the width needs.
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
    struct LegendItem {
        QString name;
        QColor color;
    };

    explicit BarChart(QWidget* parent = nullptr);

    void set_bars(std::vector<Bar> bars);
    const std::vector<Bar>& bars() const { return bars_; }
    void set_legend(std::vector<LegendItem> items);
    const std::vector<LegendItem>& legend() const { return legend_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where each legend item stands at the chart's width (its swatch's left edge and its line), and the height
    // of the legend with the space below it.
    struct LegendPlace {
        int x = 0;
        int line = 0;
        int text_width = 0;
    };
    std::vector<LegendPlace> legend_places(int width) const;
    int legend_height(int width) const;

    std::vector<Bar> bars_;
    std::vector<LegendItem> legend_;
};
