#pragma once
// The owner of the forms that Zambor creates at its start: each is created
// once, in the order of ZamborFormOrder(), and lives until the process ends.
// A form of that order that this build does not have keeps its place in the
// order and is created there once it exists.
#include "manager/ui/Hlavni.h"

#include <QStringList>
#include <memory>

class TZamborForms {
public:
    // Walks the order, setting the splash's progress after each group and
    // letting pending messages run where the order says so.
    void Create(const TStartContext &context);

    THlavni *Hlavni() const { return hlavni_.get(); }
    // Names of the forms created, in order.
    const QStringList &Created() const { return created_; }

private:
    std::unique_ptr<THlavni> hlavni_;
    QStringList created_;
};
