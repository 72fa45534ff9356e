// SPDX-License-Identifier: MIT
// What the print system says about one of its queues before a job is made for it.
#include "framework/ui/cups_queue.h"

#include <QByteArray>
#include <algorithm>
#include <dlfcn.h>

namespace {

// The parts of libcups' public <cups/cups.h> and <cups/ipp.h> used here; their
// layout and values belong to the library's stable interface and to IPP itself.
struct CupsOption
{
    // libcups reads and writes these fields through pointers, so their order and types must stay
    // as they are.
    char *name;
    char *value;
};

// Allocated by libcups, and so given back through cupsFreeDests and not with delete.
struct CupsDestination
{
    char *name;
    char *instance;
    int isDefault;
    int optionCount;
    CupsOption *options;
};

constexpr int kIppGetPrinterAttributes = 0x000B;
constexpr int kIppTagOperation = 0x01;
constexpr int kIppTagAnyValue = 0x00;
constexpr int kIppTagUri = 0x45;
// The calls that send a document return this while the server is ready for more data.
constexpr int kHttpStatusContinue = 100;
constexpr int kFirstIppErrorStatus = 0x0400; // IPP: below are the successful ones

// libcups, when it is loaded already, with the calls asked of it.
class LoadedCups
{
public:
    // Only when loaded already, unless asked to load it.
    explicit LoadedCups(bool load = false)
        : m_library(dlopen("libcups.so.2", load ? RTLD_NOW : RTLD_NOW | RTLD_NOLOAD))
    { }
    // A successful dlopen counts as a reference even with RTLD_NOLOAD, so it is paired with a
    // dlclose.
    ~LoadedCups()
    {
        if (m_library != nullptr)
            dlclose(m_library);
    }
    // A copy would close the same handle a second time.
    LoadedCups(const LoadedCups &) = delete;
    LoadedCups &operator=(const LoadedCups &) = delete;

    // Function is the bare type of the call. A library that is not loaded and a missing symbol
    // both give nullptr, so callers need one test. The pointer must not be used after this object
    // is gone, as the library may then be unloaded.
    template<typename Function> Function *Get(const char *name) const
    {
        return m_library != nullptr ? reinterpret_cast<Function *>(dlsym(m_library, name))
                                    : nullptr;
    }

private:
    void *m_library;
};

// An option that is not set comes back as a null pointer, which turns into a null string.
QString Option(const LoadedCups &cups, const CupsDestination &destination, const char *name)
{
    using GetOption = const char *(const char *, int, CupsOption *);
    const auto getOption = cups.Get<GetOption>("cupsGetOption");
    return getOption != nullptr
        ? QString::fromLocal8Bit(getOption(name, destination.optionCount, destination.options))
        : QString();
}

// The queue's printer-state-message, where its administrator's reason for
// rejecting jobs is kept; the destination's options do not carry it.
QString StateMessage(const LoadedCups &cups, const QString &uri)
{
    using NewRequest = void *(int);
    using AddString = void *(void *, int, int, const char *, const char *, const char *);
    using DoRequest = void *(void *, void *, const char *);
    using FindAttribute = void *(void *, const char *, int);
    using GetString = const char *(void *, int, const char **);
    using Delete = void(void *);
    const auto newRequest = cups.Get<NewRequest>("ippNewRequest");
    const auto addString = cups.Get<AddString>("ippAddString");
    const auto doRequest = cups.Get<DoRequest>("cupsDoRequest");
    const auto findAttribute = cups.Get<FindAttribute>("ippFindAttribute");
    const auto getString = cups.Get<GetString>("ippGetString");
    const auto deleteIpp = cups.Get<Delete>("ippDelete");
    // Everything is looked up before the request is made, so this return has nothing to free.
    if (uri.isEmpty() || newRequest == nullptr || addString == nullptr || doRequest == nullptr
        || findAttribute == nullptr || getString == nullptr || deleteIpp == nullptr)
        return QString();
    void *request = newRequest(kIppGetPrinterAttributes);
    if (request == nullptr)
        return QString();
    addString(request, kIppTagOperation, kIppTagUri, "printer-uri", nullptr,
              uri.toUtf8().constData());
    void *response = doRequest(nullptr, request, "/"); // takes the request
    if (response == nullptr)
        return QString();
    QString message;
    // The zero tag accepts the attribute whatever its value type.
    if (void *attribute = findAttribute(response, "printer-state-message", kIppTagAnyValue))
        message = QString::fromUtf8(getString(attribute, 0, nullptr));
    // The attribute belongs to the response, so its text had to be copied into message first.
    deleteIpp(response);
    return message.trimmed();
}

} // namespace

// An empty result means that no refusal is known, not that the queue will take the job: it is also
// returned when libcups is not loaded, a call is missing or the queue is not found.
QString CupsQueueRefusal(const QString &queue)
{
    if (queue.isEmpty())
        return QString();
    const LoadedCups cups;
    using GetNamedDestination = CupsDestination *(void *, const char *, const char *);
    using FreeDestinations = void(int, CupsDestination *);
    const auto getNamedDestination = cups.Get<GetNamedDestination>("cupsGetNamedDest");
    const auto freeDestinations = cups.Get<FreeDestinations>("cupsFreeDests");
    if (getNamedDestination == nullptr || freeDestinations == nullptr)
        return QString();
    CupsDestination *destination
        = getNamedDestination(nullptr, queue.toLocal8Bit().constData(), nullptr);
    if (destination == nullptr)
        return QString();
    QString refusal;
    // Only a plain "false" counts as a refusal; a missing option reads as empty and does not.
    if (Option(cups, *destination, "printer-is-accepting-jobs") == QLatin1String("false")) {
        // Asking for the reason costs another request to the server, made only for a queue that
        // refuses.
        const QString reason
            = StateMessage(cups, Option(cups, *destination, "printer-uri-supported"));
        // Giving both arguments to one arg call fills the markers in a single pass, so a %2 within
        // the queue's name stays as it is.
        refusal = reason.isEmpty()
            ? QStringLiteral("The printer %1 is not accepting jobs.").arg(queue)
            : QStringLiteral("The printer %1 is not accepting jobs: %2").arg(queue, reason);
    }
    // Frees the destination together with its options; refusal holds its own copy of the text.
    freeDestinations(1, destination);
    return refusal;
}

namespace {

// The options as libcups keeps them, freed with it.
class CupsOptionList
{
public:
    // The list keeps a pointer into the library for its destructor, so the LoadedCups must outlive
    // it. SubmitToCupsQueue declares cups first, and it is therefore destroyed last.
    CupsOptionList(const LoadedCups &cups, const CupsJobOptions &options)
        : m_free(cups.Get<void(int, CupsOption *)>("cupsFreeOptions"))
    {
        using AddOption = int(const char *, const char *, int, CupsOption **);
        const auto addOption = cups.Get<AddOption>("cupsAddOption");
        if (addOption == nullptr)
            return;
        // cupsAddOption may move the array, hence the address of m_options, and returns the new
        // count. A name given twice keeps one entry, with the later value.
        for (const auto &[name, value] : options)
            m_count = addOption(name.constData(), value.constData(), m_count, &m_options);
    }
    ~CupsOptionList()
    {
        if (m_free != nullptr && m_options != nullptr)
            m_free(m_count, m_options);
    }
    CupsOptionList(const CupsOptionList &) = delete;
    CupsOptionList &operator=(const CupsOptionList &) = delete;

    int Count() const { return m_count; }
    CupsOption *Options() const { return m_options; }

private:
    void (*m_free)(int, CupsOption *);
    int m_count = 0;
    CupsOption *m_options = nullptr;
};

// Never returns an empty string, because SubmitToCupsQueue reports success with one.
QString LastCupsError(const LoadedCups &cups)
{
    using LastErrorString = const char *();
    const auto lastErrorString = cups.Get<LastErrorString>("cupsLastErrorString");
    const char *text = lastErrorString != nullptr ? lastErrorString() : nullptr;
    return text != nullptr && *text != 0 ? QString::fromLocal8Bit(text) : QStringLiteral("refused");
}

} // namespace

// Sends the PDF as a job of one document: create the job, start the document, write the data,
// finish. Returns an empty string on success and the reason otherwise. Once the job exists, each
// failure goes through giveUp, so that no half-sent job is left in the queue.
QString SubmitToCupsQueue(const QString &queue, const QString &title, const QByteArray &pdf,
                          const CupsJobOptions &options)
{
    const LoadedCups cups(true);
    using CreateJob = int(void *, const char *, const char *, int, CupsOption *);
    using StartDocument = int(void *, const char *, int, const char *, const char *, int);
    using WriteRequestData = int(void *, const char *, std::size_t);
    using FinishDocument = int(void *, const char *);
    using CancelJob = int(void *, const char *, int, int);
    const auto createJob = cups.Get<CreateJob>("cupsCreateJob");
    const auto startDocument = cups.Get<StartDocument>("cupsStartDocument");
    const auto writeRequestData = cups.Get<WriteRequestData>("cupsWriteRequestData");
    const auto finishDocument = cups.Get<FinishDocument>("cupsFinishDocument");
    const auto cancelJob = cups.Get<CancelJob>("cupsCancelJob2");
    if (createJob == nullptr || startDocument == nullptr || writeRequestData == nullptr
        || finishDocument == nullptr || cancelJob == nullptr)
        return QStringLiteral("the print system (libcups) cannot be loaded");
    // The spooler knows the queue without its instance ("queue/instance"), whose
    // options are the client's own.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray jobTitle = title.toUtf8();
    const CupsOptionList list(cups, options);
    // The default connection (a null one) for every call of the job.
    const int job
        = createJob(nullptr, name.constData(), jobTitle.constData(), list.Count(), list.Options());
    // Job ids are positive. Nothing has been created at this point, so there is nothing to cancel.
    if (job <= 0)
        return LastCupsError(cups);
    const auto giveUp = [&] {
        // Read before cancelling, since cupsCancelJob2 sets the last error anew.
        const QString error = LastCupsError(cups);
        // The final 1 asks for the job to be purged, not just cancelled.
        cancelJob(nullptr, name.constData(), job, 1);
        return error;
    };
    // The final 1 marks this as the job's last document, so the spooler waits for no other.
    if (startDocument(nullptr, name.constData(), job, jobTitle.constData(), "application/pdf", 1)
        != kHttpStatusContinue)
        return giveUp();
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    // Pieces of 1 MiB: a PDF of 2.5 MiB goes out as 1, 1 and 0.5. An empty one skips the loop.
    for (qsizetype at = 0; at < pdf.size(); at += kChunk) {
        const std::size_t length = std::size_t(std::min(kChunk, pdf.size() - at));
        if (writeRequestData(nullptr, pdf.constData() + at, length) != kHttpStatusContinue)
            return giveUp();
    }
    // IPP has several successful codes besides 0, so a comparison with 0 would cancel jobs that
    // were accepted.
    if (finishDocument(nullptr, name.constData()) >= kFirstIppErrorStatus)
        return giveUp();
    return QString();
}
