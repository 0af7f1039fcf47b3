/*
 * Answers locale questions through the pointer published in CInformationDLL, mostly by way of
 * STR_InfoLocale, which supplies the default Latin rules when it is null.
 */
#include "util/strings/StringLocale.h"

#include "util/errors/ModuleInfo.h"
#include "util/strings/InfoLocaleDefaut.h"

namespace vj {

IInfoLocale* STR_piGetInfoLocale() { return CInformationDLL::ms_piInfoLocale; }

IInfoLocale& STR_InfoLocale() {
  IInfoLocale* pi = CInformationDLL::ms_piInfoLocale;
  return pi != nullptr ? *pi : CInfoLocaleDefaut::s_Instance();
}

int STR_nGetCurrentChangeCharset() {
  const int n = STR_InfoLocale().vnGetCurrentCharset();
  return n == 127 ? 0 : n;
}

int STR_nGetCurrentChangeCharsetInterne() { return STR_InfoLocale().vnGetCurrentCharset(); }

int STR_nGetCurrentCodePage() {
  IInfoLocale* pi = CInformationDLL::ms_piInfoLocale;
  // Bypasses STR_InfoLocale on purpose of result: with no locale information the answer is 0, not
  // the default rules' code page.
  return pi != nullptr ? pi->vnGetCurrentCodePage() : 0;
}

unsigned int STR_nGetCurrentLCID() { return STR_InfoLocale().vnGetCurrentLCID(); }

unsigned int STR_nGetSafeCurrentLCID() { return STR_InfoLocale().vnGetSafeCurrentLCID(); }

}  // namespace vj
