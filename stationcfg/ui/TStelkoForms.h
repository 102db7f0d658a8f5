#pragma once
// Stelko's four forms, created once in their order: the main form, the
// general-properties editor, the retransmission table, the substation list.
#include <QStringList>
#include <memory>

class TFProperty;
class TFRetran;
class TFStation;
class THlavni;

class TStelkoForms {
public:
    // arguments: the command line after the program path.
    explicit TStelkoForms(const QStringList &arguments);
    ~TStelkoForms();
    TStelkoForms(const TStelkoForms &) = delete;
    TStelkoForms &operator=(const TStelkoForms &) = delete;

    THlavni *Hlavni() const { return hlavni_.get(); }
    TFProperty *FProperty() const { return property_; }
    TFRetran *FRetran() const { return retran_; }
    TFStation *FStation() const { return station_; }

private:
    std::unique_ptr<THlavni> hlavni_; // owns the other three
    TFProperty *property_;
    TFRetran *retran_;
    TFStation *station_;
};
