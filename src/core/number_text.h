#pragma once

#include <QString>

// The shortest text that reads back as the same double, always with a decimal point ("2.0", "0.33"),
// in exponent form ("1e+16", "1.5e-05") only outside 1e-4 <= |x| < 1e16. This is also the form JSON
// writers of most languages use, so numbers from outside keep the text they were sent with.
QString double_text(double value);
