/*
 * Keeps the process-wide account service pointer in an atomic, without owning it.
 */
#include "IAccountService.h"

#include <atomic>

namespace {
std::atomic<IAccountService *> g_service{nullptr};
} // namespace

void SetAccountService(IAccountService *service)
{
    g_service = service;
}

IAccountService *AccountService()
{
    return g_service;
}
