// SPDX-License-Identifier: MIT
// The program's dialog templates as the framework takes them.
#pragma once

#include "framework/base/dialog_template.h"

DialogResource ZorveAboutDialog();
DialogResource ZorveFavoritesDialog();
DialogResource ZorveIterationLimitDialog();
DialogResource ZorveGoToLocationDialog();
// Hands every dialog template to the framework.
void RegisterZorveDialogs();
