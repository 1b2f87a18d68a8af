#pragma once

#include <QString>

// The word shown beside a link's icon, so that a state never rests on a picture alone.
namespace LinkStateText {

// The trainer: answering its heartbeats or not.
QString trainer(bool answering);
// A stimulation box: connected (with its battery level when known, 0 to 100) or not.
QString box(bool connected, int battery = -1);

} // namespace LinkStateText
