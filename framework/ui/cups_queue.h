// SPDX-License-Identifier: MIT
// What the print system says about one of its queues before a job is made for it.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// Why the CUPS queue of that name takes no jobs now ("The printer ... is not
// accepting jobs", with the reason the queue gives), or empty when it takes
// them or nothing can be asked: no CUPS, or no queue of that name. Asked of libcups
// only when Qt's CUPS plugin has loaded it, which listing the printers does.
QString CupsQueueRefusal(const QString &queue);

// Job options as the print system takes them: name, value.
using CupsJobOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// Hands a finished PDF document to the CUPS queue of that name as one job. Returns
// empty once the spooler took all of it, else why not (the spooler's own words, or
// that the print system cannot be reached); a job that was begun is cancelled then.
QString SubmitToCupsQueue(const QString &queue, const QString &title, const QByteArray &pdf,
                          const CupsJobOptions &options);
