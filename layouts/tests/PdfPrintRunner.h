#pragma once

// A print sheet runner for tests: the print dialog answers at once with
// printing into a PDF file, the back side is never asked for, and failures
// are collected instead of shown.

#include "layouts/ui/PrintSheetRunner.h"

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTimer>

class PdfRunner : public PrintSheetRunner
{
public:
    void runPrintDialog(QWidget*, QPrinter& printer, std::function<void(bool)> done) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        QTimer::singleShot(0, [done] { done(true); });
    }
    void askForBackSide(QWidget*, std::function<void(bool)> done) override { done(false); }
    void reportFailure(QWidget*, const QString& message, const QString& details) override
    {
        failures << message + QLatin1Char(' ') + details;
    }
    QString pdfPath;
    QStringList failures;
};
