#pragma once
// The product services' stand-in as the deployment of a whole test program,
// so that whatever a shown main window asks (notices, updates, reports) goes
// to loopback only.
#include <vex-deployment.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

namespace vex::test {

class ProductServicesEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
    }
    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        services.stop();
    }

    ProductStandIn services;
};

inline testing::Environment *const kProductServices = testing::AddGlobalTestEnvironment(new ProductServicesEnvironment);

} // namespace vex::test
