#pragma once

#include <QStringList>

namespace merkant {

// Two lists of short texts and a success flag (-1 filled, 0 not).
struct crc_oth {
    QStringList first;
    QStringList second;
    int flag = 0;
};

} // namespace merkant
