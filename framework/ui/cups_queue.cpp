// SPDX-License-Identifier: MIT
// What the print system says about one of its queues before a job is made for it.
#include "framework/ui/cups_queue.h"

#include <QByteArray>
#include <dlfcn.h>

namespace {

// The parts of libcups' public <cups/cups.h> and <cups/ipp.h> used here; their
// layout and values belong to the library's stable interface and to IPP itself.
struct CupsOption
{
    char *name;
    char *value;
};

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

// libcups, when it is loaded already, with the calls asked of it.
class LoadedCups
{
public:
    LoadedCups()
        : m_library(dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD))
    { }
    ~LoadedCups()
    {
        if (m_library != nullptr)
            dlclose(m_library);
    }
    LoadedCups(const LoadedCups &) = delete;
    LoadedCups &operator=(const LoadedCups &) = delete;

    template<typename Function> Function *Get(const char *name) const
    {
        return m_library != nullptr ? reinterpret_cast<Function *>(dlsym(m_library, name))
                                    : nullptr;
    }

private:
    void *m_library;
};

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
    if (void *attribute = findAttribute(response, "printer-state-message", kIppTagAnyValue))
        message = QString::fromUtf8(getString(attribute, 0, nullptr));
    deleteIpp(response);
    return message.trimmed();
}

} // namespace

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
    if (Option(cups, *destination, "printer-is-accepting-jobs") == QLatin1String("false")) {
        const QString reason
            = StateMessage(cups, Option(cups, *destination, "printer-uri-supported"));
        refusal = reason.isEmpty()
            ? QStringLiteral("The printer %1 is not accepting jobs.").arg(queue)
            : QStringLiteral("The printer %1 is not accepting jobs: %2").arg(queue, reason);
    }
    freeDestinations(1, destination);
    return refusal;
}
