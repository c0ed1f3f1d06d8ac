// "NAME=value" parameter lists: lookup by name and splitting of the host's text.
#include "db/params.h"

#include <gtest/gtest.h>

using korva::db::params::find;
using korva::db::params::splitLines;

TEST(Params, LookupTakesFirstLineOfNameWithoutCaseAndValueAfterFirstEquals)
{
    const QStringList lines = {
        QStringLiteral("LANGUAGE=2"),   QStringLiteral("Default Company=5"),
        QStringLiteral("FILTER=a=b=c"), QStringLiteral("language=3"),
        QStringLiteral("EMPTY="),       QStringLiteral("NOEQUALS"),
    };
    struct Case
    {
        const char* name;
        std::optional<QString> expected;
    } cases[] = {
        {"LANGUAGE", QStringLiteral("2")},
        {"Language", QStringLiteral("2")},
        {"DEFAULT COMPANY", QStringLiteral("5")},
        {"FILTER", QStringLiteral("a=b=c")},
        {"EMPTY", QString()},
        {"NOEQUALS", std::nullopt},
        {"MISSING", std::nullopt},
        {"LANG", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(lines, QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(Params, SplitLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(splitLines(QStringLiteral("A=1\r\nB=2\r\n")),
              (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")}));
    EXPECT_EQ(splitLines(QStringLiteral("A=1\nB=2")),
              (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")}));
    EXPECT_EQ(splitLines(QStringLiteral("A=1\rB=\r\n")),
              (QStringList{QStringLiteral("A=1"), QStringLiteral("B=")}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}
