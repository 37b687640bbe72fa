#pragma once
// The AfreecaTV value records: one node of the broadcast-category tree, and
// the broadcast selection (the dashboard's values as AfreecaTV sent them, the
// broadcast password, the stream key and the title).
#include <QString>

#include <vector>

struct VEXAfreecaTVCategory
{
    QString cateName;
    QString cateNo;
    QString uccCate;
    QString display = QStringLiteral("1");
    std::vector<VEXAfreecaTVCategory> children;
};

struct VEXAfreecaTVLiveinfoData
{
    QString userId;
    bool containFrmAccess = false;
    QString accessCode;
    QString category;
    QString categoryPath;
    QString title;
    QString rtmpServer;
    QString streamKey;
    QString hashtags;
    QString broadGrade;
    QString broadHidden;
    QString broadTuneOut;
    QString paidPromotion;
};
