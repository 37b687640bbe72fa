#pragma once

// The policy library as the product's resource server publishes it (target
// vex_policy_library_stand_in): the policy files are packed into the zip of
// the folder "Library_Policy_PC" and offered through the product stand-in's
// "library" category at an item version of their own.
//
//     vex::test::ProductStandIn services;
//     ASSERT_TRUE(services.start());
//     ASSERT_TRUE(vex::test::offerPolicyFiles(services, {{"Policy_Publish.json", publish}}, 12));
//     vex::rsm::downloadAll({});   // the program fetches and unpacks it

#include "vex-product-stand-in.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace vex::test {

// The archive of these files (path below "Library_Policy_PC" -> bytes); empty
// with an error when it cannot be made.
QByteArray policyLibraryArchive(const QMap<QString, QByteArray> &files, QString *error = nullptr);
bool offerPolicyFiles(ProductStandIn &services, const QMap<QString, QByteArray> &files, int itemVersion,
                      QString *error = nullptr);
// A JSON object as the bytes of a policy file.
QByteArray policyFile(const QJsonObject &json);

} // namespace vex::test
