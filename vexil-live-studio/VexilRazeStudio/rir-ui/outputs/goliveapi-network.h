#pragma once
// The go-live configuration request: where the configuration service lives,
// the POST of the request body, and what the reply's status means. Failures
// are thrown as MultitrackVideoError.
#include "goliveapi-records.h"
#include "multitrack-video-error.h"

#include <rir/rir-service.h>

#include <QString>

class QWidget;

// "--config-url <address>" of the command line, else the service's
// "multitrack_video_configuration_url" (empty when unset).
QString MultitrackVideoAutoConfigURL(rir_service_t *service);

// Blocks the calling thread (a worker) for the transfer, at most 5 s, and while
// a warning question is open on the parent's thread.
GoRazeApi::Config DownloadGoRazeConfig(QWidget *parent, QString url, const GoRazeApi::PostData &post_data,
                                       const QString &multitrack_video_name);

void HandleGoRazeApiErrors(QWidget *parent, const json &raw_json, const GoRazeApi::Config &config);
