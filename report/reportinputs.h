// What the planning report reads from the calculator: its inputs as the
// controls show them, texts as typed.
#pragma once

#include <QString>

struct ReportInputs {
    int events = 1;
    int error = 1;
    QString denominatorText = QStringLiteral("10000");
    QString unitText = QStringLiteral("day");
    QString designEffectText = QStringLiteral("1.0");

    friend bool operator==(const ReportInputs &, const ReportInputs &) = default;
};
