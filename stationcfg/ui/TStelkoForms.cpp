/*
 * Builds the main form first, since the other three take it as their parent, and hands them to it
 * through Attach once all exist.
 */
#include "stationcfg/ui/TStelkoForms.h"

#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/TMyEdit.h"
#include "stationcfg/ui/TFRetran.h"
#include "stationcfg/ui/TFStation.h"
#include "stationcfg/ui/THlavni.h"

TStelkoForms::TStelkoForms(const QStringList &arguments)
    : hlavni_(std::make_unique<THlavni>(arguments))
    , property_(new TFProperty(hlavni_.get()))
    , retran_(new TFRetran(hlavni_.get()))
    , station_(new TFStation(hlavni_.get(), property_))
{
    hlavni_->Attach(property_, retran_, station_);
}

// Defined here because unique_ptr needs the complete THlavni to delete it.
TStelkoForms::~TStelkoForms() = default;
