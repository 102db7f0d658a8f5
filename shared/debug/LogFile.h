#pragma once
// The day log of a program: a header block at every start, one entry per
// event, a closing block at the end of the run, in one file per program and
// day ("Exceptions/<program>_YYYYMMDD.except"), code page 1250 with CR LF.
//
// Entries reach the disk by appending under a lock on the log's folder, so
// that two instances of a program on one day keep each other's entries; only
// when the file grows past the limit is it rewritten (newest lines, through a
// temporary file and a rename). Error, exception and note entries are saved at
// once, the others every 100 entries.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Facts of the header block.
struct TJUXLogFacts {
    QString title;       // application title
    QString path;        // program's full path
    QString version;
    QString user;
    QString computer;
    QString system;
    QString processor;
    QString totalRam;
    QString freeRam;
};

enum TJUXLogLevel : int {
    LogPlain = 0,     // header and closing blocks
    LogInfo = 1,      // "INFO  "
    LogError = 2,     // "CHYBA "
    LogException = 3, // "VYJIMKA "
    LogEnter = 4,     // "VSTUP "
    LogLeave = 5,     // "OPUSTENI "
    LogNote = 6,      // "POPIS "
};

class TJUXLogFile {
public:
    using Clock = std::function<QDateTime()>;
    using FactsProvider = std::function<TJUXLogFacts()>;
    using Encoder = std::function<QByteArray(const QString &)>;
    using Decoder = std::function<QString(const QByteArray &)>;
    // Shows a message box (the start failure); set by the dialog library.
    using BoxHandler = std::function<void(const QString &text)>;
    // Shows the log window with a copy of the entries; set by the dialog library.
    using WindowHandler = std::function<void(const QStringList &entries)>;

    static constexpr int MaxEntries = 5000;
    static constexpr int SaveInterval = 100;

    explicit TJUXLogFile(QString fileName = QString());
    ~TJUXLogFile();
    TJUXLogFile(const TJUXLogFile &) = delete;
    TJUXLogFile &operator=(const TJUXLogFile &) = delete;

    QString FileName() const { return fileName_; }
    void SetFileName(const QString &fileName) { fileName_ = fileName; }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetFacts(FactsProvider facts) { facts_ = std::move(facts); }
    // Code page 1250 by default.
    void SetCodec(Encoder encode, Decoder decode);
    static void SetBoxHandler(BoxHandler handler);
    static void SetWindowHandler(WindowHandler handler);

    bool Active() const { return active_; }
    // true starts the run (header), false ends it (closing block) and stops writing.
    void SetActive(bool active);
    void Start();
    void Stop();
    void Add(int level, const QString &text, bool saveNow = false);
    void Save();
    void ShowLog();

    // The entries in memory: the file's lines at the start of the run, then
    // this run's entries (one item each, lines joined by CR LF).
    const QStringList &Entries() const { return entries_; }
    // Number of entries added since the last save.
    int EntriesSinceSave() const { return sinceSave_; }

    // Pure pieces of the format.
    static QString LevelText(int level);
    static QString DateTimeText(const QDateTime &t);
    static QString Prefix(int level, const QDateTime &t);
    // The entry: prefix and text, lines after the first indented as wide as the prefix.
    static QString Entry(int level, const QString &text, const QDateTime &t);
    static QStringList HeaderTexts(const TJUXLogFacts &facts, const QDateTime &t);
    static QStringList ClosingTexts(const QDateTime &t);
    // "<folder>Exceptions/<base name>_YYYYMMDD.except".
    static QString DayFileName(const QString &folder, const QString &programBaseName, const QDate &date);

private:
    QDateTime Now() const;
    void AddEntry(int level, const QString &text);
    void WriteToDisk();
    void ReadExisting();

    QString fileName_;
    bool active_ = false;
    QStringList entries_;
    int sinceSave_ = 0;
    int pending_ = 0; // trailing entries not yet on disk
    Clock clock_;
    FactsProvider facts_;
    Encoder encode_;
    Decoder decode_;
};
