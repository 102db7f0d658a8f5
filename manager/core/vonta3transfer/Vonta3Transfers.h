#pragma once
// The area reader and writer of a Vonta3 model, plugged into it for their
// life: the model hands them its reply records and reaches them through
// TVonta3::ReadArea and TVonta3::WriteArea.
#include "manager/core/vonta3transfer/Vonta3Readers.h"
#include "manager/core/vonta3transfer/Vonta3Writers.h"

class TVonta3;

class TVonta3Transfers {
public:
    TVonta3Transfers(TVonta3 &model, TLog *log);
    ~TVonta3Transfers();
    TVonta3Transfers(const TVonta3Transfers &) = delete;
    TVonta3Transfers &operator=(const TVonta3Transfers &) = delete;

    TWriteDataToVonta &Writer() { return writer_; }
    TReadDataFromVonta &Reader() { return reader_; }
    // Called with each progress window before it is shown.
    void SetOnWindow(const std::function<void(IProgressWindow *)> &hook);

private:
    TVonta3 &model_;
    TWriteDataToVonta writer_;
    TReadDataFromVonta reader_;
};
