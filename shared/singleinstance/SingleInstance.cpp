/*
 * Keeps one running copy of a program per name and passes a later copy's parameters to it.
 * CheckSingleInstance makes a message window and tries a named lock; a copy that does not get the
 * lock writes its parameters to an INI file, broadcasts a message and waits in a local event loop.
 * The first copy claims the file by renaming it, reads and deletes it, answers, and queues the
 * text for the receiver. Both copies must arrive at the same file path and message name. A text
 * that comes before RegisterReceiver waits in pending_.
 */
#include "shared/singleinstance/SingleInstance.h"

#include "platform/ini/IniFile.h"
#include "platform/messages/WindowMessages.h"
#include "platform/mutex/NamedMutex.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/HexText.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kParametersWaiting = 1;
constexpr std::uintptr_t kAnswer = 2;

const QString kCountSection = QStringLiteral("OICount");
const QString kCountKey = QStringLiteral("Value");
const QString kParamSection = QStringLiteral("OI");
const QString kParamKey = QStringLiteral("PARAM");
const QString kUtf8ParamKey = QStringLiteral("UTF8PARAM");

// The folder the program writes beside itself: KAVOR_PROGRAM_DIR, else the
// executable's folder; the user's data folder for the program when that one
// cannot be written.
QString defaultProgramDir(const QString &name)
{
    QString dir = qEnvironmentVariable("KAVOR_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (QFileInfo(dir).isWritable())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + name;
}

// lstat does not follow a symbolic link, so a link fails the S_ISREG test even when it points to a
// regular file.
bool ownedRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && st.st_uid == ::geteuid();
}

// The system does a rename in one step, so when the waiting copy and the first one both try to
// move the hand-over file, one succeeds and the other gets false. An existing target is replaced.
bool renameFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

struct TSingleInstance::Private {
    std::unique_ptr<platform::NamedMutex> lock;
    std::unique_ptr<platform::MessageWindow> window;
    // Points to the loop on the stack of HandOverParameters while that waits and is null
    // otherwise, so the handler can tell whether there is one to quit.
    QEventLoop *loop = nullptr;
    bool first = false;
};

SingleInstanceConfig MultInst_Zambor() { return {QStringLiteral("Zambor"), QStringLiteral("Temp\\$Zambor_OI_INI.TMP")}; }

SingleInstanceConfig MultInst_QVT() { return {QStringLiteral("QVT"), QStringLiteral("$Zup_OI_QVT.TMP")}; }

TSingleInstance::TSingleInstance(SingleInstanceConfig config, const QString &programDir, QObject *parent)
    : QObject(parent), d_(new Private), config_(std::move(config))
{
    const QString dir = programDir.isEmpty() ? defaultProgramDir(config_.name) : programDir;
    QString relative = config_.handOverFile;
    // The configured names may hold backslashes; as '/' they make a real subfolder, so
    // "Temp\$Zambor_OI_INI.TMP" lies in Temp, which writeHandOver creates if needed.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    handOverPath_ = QDir(dir).filePath(relative);
    message_ = platform::RegisterWindowMessage(config_.name);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::isFirstInstance() const { return d_->first; }

// 0 until CheckSingleInstance has made the window.
std::uint32_t TSingleInstance::windowHandle() const { return d_->window ? d_->window->handle() : 0; }

std::unique_ptr<TIniFile> TSingleInstance::OpenHandOverIni() const { return std::make_unique<TIniFile>(handOverPath_); }

TSingleInstance::Outcome TSingleInstance::CheckSingleInstance(const QStringList &parameters)
{
    // The window comes first: whoever holds the lock can already be reached
    // when a second instance finds the lock taken.
    d_->window = std::make_unique<platform::MessageWindow>(
        [this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) { return SingleInstanceWndProc(msg, w, l); },
        this);
    if (!d_->window->isValid())
        errors_ |= SingleInstanceHandlerFailed;

    d_->lock = std::make_unique<platform::NamedMutex>(config_.name);
    // Without a usable lock there is no telling who was first, so the program runs on as the first
    // copy and errors_ records why.
    if (!d_->lock->isValid()) {
        errors_ |= SingleInstanceMutexFailed;
        d_->first = true;
        return Outcome::First;
    }
    if (d_->lock->tryLock() || (errors_ & SingleInstanceHandlerFailed)) {
        // Without a window a second instance could not be answered: run on.
        d_->first = true;
        return Outcome::First;
    }
    Outcome outcome = Outcome::HandedOver;
    HandOverParameters(parameters, outcome);
    return outcome;
}

void TSingleInstance::HandOverParameters(const QStringList &parameters, Outcome &outcome)
{
    // One second instance at a time writes the file and waits for its answer.
    platform::NamedMutex queue(config_.name + QStringLiteral("_HandOver"));
    // The queue is not unlocked before this method returns, so a third copy cannot replace the
    // file while this one still waits for its answer.
    if (!queue.isValid() || !queue.lock(config_.queueTimeoutMs)) {
        CzMessageDlg(QStringLiteral("Program %1 je již spuštěn, ale neodpovídá. Parametry mu nebyly předány.")
                         .arg(config_.name),
                     CzError, CzOk);
        outcome = Outcome::NotHandedOver;
        return;
    }
    if (!writeHandOver(parameters)) {
        CzMessageDlg(QStringLiteral("Parametry nelze předat spuštěnému programu %1: soubor %2 nelze zapsat.")
                         .arg(config_.name, QDir::toNativeSeparators(handOverPath_)),
                     CzError, CzOk);
        outcome = Outcome::NotHandedOver;
        return;
    }

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    d_->loop = &loop;
    // Set before the broadcast, because the handler ignores an answer unless waiting_ is set.
    waiting_ = true;
    answered_ = false;
    platform::BroadcastMessage(message_, kParametersWaiting, platform::LPARAM(windowHandle()), true);
    deadline.start(config_.answerTimeoutMs);
    emit waitingForAnswer();
    // The answer may already have come during the broadcast or in a slot of the signal. A quit()
    // before exec() has no effect, so the loop would then run on until the deadline.
    if (!answered_)
        loop.exec();
    waiting_ = false;
    d_->loop = nullptr;
    if (answered_) {
        outcome = Outcome::HandedOver;
        return;
    }

    // No answer: take the file back unless the first instance has claimed it.
    const QString mine = handOverPath_ + QStringLiteral(".%1.cancel").arg(::getpid());
    if (!renameFile(handOverPath_, mine)) {
        outcome = Outcome::HandedOver; // it has the parameters; its answer is late
        return;
    }
    QFile::remove(mine);
    // The lock may have come free during the wait because the first copy ended; this one then
    // takes its place and keeps its own parameters.
    if (d_->lock->tryLock()) {
        d_->first = true;
        outcome = Outcome::TookOver;
        return;
    }
    CzMessageDlg(QStringLiteral("Program %1 je již spuštěn, ale neodpovídá. Parametry mu nebyly předány.")
                     .arg(config_.name),
                 CzError, CzOk);
    outcome = Outcome::NotHandedOver;
}

bool TSingleInstance::writeHandOver(const QStringList &parameters) const
{
    QDir().mkpath(QFileInfo(handOverPath_).absolutePath());
    // A fresh file of this user only (mode 0600); a stale one goes first.
    const QByteArray native = QFile::encodeName(handOverPath_);
    ::unlink(native.constData());
    // O_EXCL makes the open fail if anything has appeared under the name since the unlink, a
    // symbolic link included.
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);

    TIniFile ini(handOverPath_);
    bool ok = ini.WriteInteger(kCountSection, kCountKey, int(parameters.size()));
    for (int i = 0; i < parameters.size() && ok; ++i) {
        const QString &p = parameters[i];
        const QString n = QString::number(i + 1);
        if (platform::cp1250::representable(p)) {
            ok = ini.WriteString(kParamSection, kParamKey + n, p);
        } else {
            // PARAM holds what the code page can express and UTF8PARAM the exact text in
            // hexadecimal, which readHandOverText prefers. A second parameter of this kind gives
            // PARAM2 and UTF8PARAM2.
            ok = ini.WriteString(kParamSection, kParamKey + n, platform::cp1250::decode(platform::cp1250::encode(p)))
                 && ini.WriteString(kParamSection, kUtf8ParamKey + n, BytesToHex(p.toUtf8()));
        }
    }
    if (!ok)
        ::unlink(native.constData());
    return ok;
}

// Joins the parameters with nothing between them: "a" and "b" give "ab". A missing count reads as
// 0 and gives an empty text.
QString TSingleInstance::readHandOverText(const QString &path)
{
    TIniFile ini(path);
    const int count = ini.ReadInteger(kCountSection, kCountKey, 0);
    QString text;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        bool ok = false;
        const QByteArray utf8 = HexToBytes(ini.ReadString(kParamSection, kUtf8ParamKey + n), false, &ok);
        if (ok && !utf8.isEmpty())
            text += QString::fromUtf8(utf8);
        else
            text += ini.ReadString(kParamSection, kParamKey + n);
    }
    return text;
}

bool TSingleInstance::claimFile(const QString &claimedPath) const
{
    // The rename comes before the check: once the file has its claimed name, the writer's own
    // rename fails and it cannot be taken back while it is examined and read.
    if (!renameFile(handOverPath_, claimedPath))
        return false;
    if (!ownedRegularFile(claimedPath)) {
        // Not this user's file: leave it where it was, unread.
        renameFile(claimedPath, handOverPath_);
        return false;
    }
    return true;
}

std::intptr_t TSingleInstance::SingleInstanceWndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (msg != message_)
        return 0;
    if (wParam == kParametersWaiting) {
        // A broadcast may also reach its sender and other waiting copies; the handle test drops
        // the former and the first flag the latter.
        if (d_->first && std::uint32_t(lParam) != windowHandle())
            receiveParameters(lParam);
    } else if (wParam == kAnswer) {
        // An answer after the deadline, or a second one, is ignored.
        if (waiting_ && !answered_) {
            answered_ = true;
            if (d_->loop)
                d_->loop->quit();
        }
    }
    return 0;
}

void TSingleInstance::receiveParameters(std::intptr_t secondHandle)
{
    // Claim, read and delete the file before answering, so that the next
    // second instance never finds an unread one.
    const QString claimed = handOverPath_ + QStringLiteral(".%1.claim").arg(::getpid());
    if (!claimFile(claimed))
        return; // taken back by its writer (or not ours): nothing to show
    const QString joined = readHandOverText(claimed);
    QFile::remove(claimed);

    // Sent before the text is delivered, so the other copy does not have to wait for the receiver.
    platform::PostMessage(platform::WindowHandle(secondHandle), message_, kAnswer, platform::LPARAM(windowHandle()));
    deliver(joined.isEmpty() ? QString::fromLatin1(kNoParametersText) : joined);
}

void TSingleInstance::deliver(const QString &text)
{
    pending_ << text;
    if (receiver_)
        deliverPending();
}

void TSingleInstance::deliverPending()
{
    // Shown from the event loop, not inside the message handler.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // One call empties the list, so further queued calls find nothing to do. Each text is
            // taken off before the receiver is called, so an event loop run from there cannot show
            // it twice, and receiver_ is tested anew for the next text.
            while (receiver_ && !pending_.isEmpty()) {
                const QString text = pending_.takeFirst();
                receiver_->activate();
                // Cleared first, so that the same text twice is still a change.
                receiver_->clear();
                receiver_->setText(text);
            }
        },
        Qt::QueuedConnection);
}

void TSingleInstance::RegisterReceiver(ISingleInstanceReceiver *receiver)
{
    // Null stops the delivery; later texts then stay in pending_ until a receiver is registered
    // again.
    receiver_ = receiver;
    if (receiver_ && !pending_.isEmpty())
        deliverPending();
}
