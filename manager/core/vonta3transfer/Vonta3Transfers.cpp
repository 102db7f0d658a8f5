/*
 * Ties one writer and one reader to a model: both use its channel, window host and busy-wait, and
 * are registered with it on construction.
 */
#include "manager/core/vonta3transfer/Vonta3Transfers.h"

#include "manager/core/vonta3/Vonta3Model.h"

TVonta3Transfers::TVonta3Transfers(TVonta3 &model, TLog *log)
    : model_(model), writer_(model.Channel(), model.WindowHost(), model.BusyWait(), model.ClearTask(), log),
      reader_(model.Channel(), model.WindowHost(), model.BusyWait(), log)
{
    model_.SetWriter(&writer_);
    model_.SetReader(&reader_);
}

TVonta3Transfers::~TVonta3Transfers()
{
    // Running transfers are cancelled before the model lets go of their objects.
    writer_.Cancel();
    reader_.Cancel();
    model_.SetWriter(nullptr);
    model_.SetReader(nullptr);
}

void TVonta3Transfers::SetOnWindow(const std::function<void(IProgressWindow *)> &hook)
{
    writer_.SetOnWindow(hook);
    reader_.SetOnWindow(hook);
}
