// SPDX-License-Identifier: MIT
// What the print system says about one of its queues before a job is made for it.
#pragma once

#include <QString>

// Why the CUPS queue of that name takes no jobs now ("The printer ... is not
// accepting jobs", with the reason the queue gives), or empty when it takes
// them or nothing can be asked: no CUPS, or no queue of that name. Asked of libcups
// only when Qt's CUPS plugin has loaded it, which listing the printers does.
QString CupsQueueRefusal(const QString &queue);
