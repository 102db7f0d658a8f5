#pragma once
// The conversion of a compiled kernel into its absolute form with the
// outside converter "Convert2Abs.exe", into the kernel store of the "Data"
// folder or into the current project's kernel file. The converter gets its
// arguments as a list (never a command line) and a deadline; the version
// read from the converted file is checked before it becomes part of a path.
#include <QString>

class TLog;
class TProject;

namespace zambor {

struct TKernelConversion {
    QString programFolder; // Linux paths with a trailing "/"
    QString tempFolder;
    QString dataFolder;
    // [General] "PathToCompiledKernel": empty disables the command; also the
    // file the open dialog starts with.
    QString compiledKernel;
    TLog *log = nullptr;
    TProject *currentProject = nullptr;
    int converterTimeoutMs = 120000;

    // ConvertKrnl2AbsExecute; the target written, empty when nothing was.
    QString Run();
    // The temporary file of the conversion.
    QString TempFile() const;
};

} // namespace zambor
