// A stand-in spreadsheet application for the automation tests: serves "Excel.Application" with
// just the members the module calls, records every call in order, and keeps the cells and column
// widths written, so tests check both the member-call sequence and the sheet it leaves.
#pragma once

#include "automation/registry.h"

#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <utility>

struct FakeExcelState
{
    QStringList calls;
    std::map<std::pair<int, int>, QVariant> cells; // (row, column), 1-based
    std::map<int, double> widths;                   // column -> width; 8.43 when unset
    int initialWorkbooks = 0;
    QString failOn;          // a member that raises when called
    bool failCreate = false; // creating the application fails
    int created = 0;

    double width(int column) const
    {
        const auto it = widths.find(column);
        return it == widths.end() ? 8.43 : it->second;
    }
};

class FakeExcelProvider : public korva::automation::Provider
{
public:
    explicit FakeExcelProvider(std::shared_ptr<FakeExcelState> state) : m_state(std::move(state)) {}
    korva::automation::ObjectPtr create(const QString& progId) override;

private:
    std::shared_ptr<FakeExcelState> m_state;
};
