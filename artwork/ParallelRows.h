#pragma once

#include <functional>

namespace tolve::artwork
{
// Runs body(row) for every row in [0, rows), handing rows out one at a time to a few threads
// (one per core, the caller's thread included). Rows of artwork differ a lot in cost, so the
// hand-out is dynamic. Returns when every row is done; body must only write its own row.
void forEachRow (int rows, const std::function<void (int)>& body);
} // namespace tolve::artwork
