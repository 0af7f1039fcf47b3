/*
 * Keeps one context pointer per thread, null until set, so a setting made through CMainVM reaches
 * the calling thread alone, without a lock.
 */
#include "vm/startup/CContexteLangageExterne.h"

#include "vm/startup/CMainVM.h"

namespace vj {

namespace {
thread_local CContexteLangageExterne* gpclContexteLangageExterne = nullptr;
}  // namespace

CContexteLangageExterne* CMainVM::pclGetContexteLangageExterneThread() const { return gpclContexteLangageExterne; }

void CMainVM::s_SetContexteLangageExterneThread(CContexteLangageExterne* pcl) { gpclContexteLangageExterne = pcl; }

}  // namespace vj
