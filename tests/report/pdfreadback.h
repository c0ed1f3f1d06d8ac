// Reading written PDFs back with poppler's tools: words with their boxes in millimetres
// (pdftotext -bbox), the outline (pdftohtml -xml), metadata (pdfinfo) and fonts (pdffonts).
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

struct PdfWord
{
    int page = 0; // 1-based
    QString text;
    QRectF mm;
};

struct PdfOutlineItem
{
    int level = 0;
    QString title;
    int page = 0;
};

std::vector<PdfWord> readWords(const QString& pdf);
std::vector<PdfOutlineItem> readOutline(const QString& pdf);
QString runTool(const QString& tool, const QStringList& arguments);

// Words of one page whose text equals text, in reading order.
std::vector<PdfWord> wordsNamed(const std::vector<PdfWord>& words, const QString& text,
                                int page = 0);
// The words on the same line as word (same page, overlapping vertically), left to right.
QString lineOf(const std::vector<PdfWord>& words, const PdfWord& word);
int pageCount(const std::vector<PdfWord>& words);
