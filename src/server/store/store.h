// The store the API uses: one Db per handler thread and these functions over it. No SQL
// lives outside src/server/store/.
#pragma once

#include "server/store/boards.h"
#include "server/store/daily.h"
#include "server/store/days.h"
#include "server/store/db.h"
#include "server/store/health.h"
#include "server/store/players.h"
#include "server/store/schema.h"
#include "server/store/tables.h"
