#pragma once
// The product services' stand-in as the deployment of a whole test program,
// so that whatever a shown main window asks (notices, updates, reports) goes
// to loopback only.
#include <VEXNoticeHandler.h>
#include <vex-deployment.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <memory>

namespace vex::test {

class ProductServicesEnvironment : public testing::Environment
{
public:
    // Built once the test program's folders and application exist.
    void SetUp() override
    {
        services = std::make_unique<ProductStandIn>();
        ASSERT_TRUE(services->start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services->deploymentFile().toUtf8());
        vex_deployment_reload();
        // A signed-in first show takes its notice from the list the start-up batch stores; no batch
        // runs here, so the list is empty from the start.
        VEXNoticeHandler::getInstance()->saveNoticeInfo({});
    }
    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        services.reset();
    }

    std::unique_ptr<ProductStandIn> services;
};

inline testing::Environment *const kProductServices = testing::AddGlobalTestEnvironment(new ProductServicesEnvironment);

} // namespace vex::test
