/*
 * Hands the line to the HTTP log's masking, so both mask alike.
 */
#include "log-masking.h"

#include <vex-http-log.h>

QString vex_mask_log_line(const QString &line)
{
    return vex::http::maskSecrets(line);
}
