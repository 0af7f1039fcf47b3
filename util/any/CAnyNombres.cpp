#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"

namespace vj {

int CAny_KLBOOL::Duplique(CAny*) const { return 105; }
int CAny_KLBOOL::nGetSize(unsigned long*) const { return 105; }
int CAny_KLBOOL::nGetAdr(void**) const { return 105; }
int CAny_KLBOOL::nFillBuffer(void*) const { return 105; }
int CAny_KLBOOL::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLBOOL::nGetDataAdr(void**) const { return 105; }
int CAny_KLBOOL::nFillDataBuffer(void*) const { return 105; }
int CAny_KLBOOL::SetValue(const void*) { return 105; }
int CAny_KLBOOL::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLUI1::Duplique(CAny*) const { return 105; }
int CAny_KLUI1::nGetSize(unsigned long*) const { return 105; }
int CAny_KLUI1::nGetAdr(void**) const { return 105; }
int CAny_KLUI1::nFillBuffer(void*) const { return 105; }
int CAny_KLUI1::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLUI1::nGetDataAdr(void**) const { return 105; }
int CAny_KLUI1::nFillDataBuffer(void*) const { return 105; }
int CAny_KLUI1::SetValue(const void*) { return 105; }
bool CAny_KLUI1::bIsPositive() const { return false; }
int CAny_KLUI1::nIncremente() { return 105; }
int CAny_KLUI1::nDecremente() { return 105; }
int CAny_KLUI2::Duplique(CAny*) const { return 105; }
int CAny_KLUI2::nGetSize(unsigned long*) const { return 105; }
int CAny_KLUI2::nGetAdr(void**) const { return 105; }
int CAny_KLUI2::nFillBuffer(void*) const { return 105; }
int CAny_KLUI2::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLUI2::nGetDataAdr(void**) const { return 105; }
int CAny_KLUI2::nFillDataBuffer(void*) const { return 105; }
int CAny_KLUI2::SetValue(const void*) { return 105; }
bool CAny_KLUI2::bIsPositive() const { return false; }
int CAny_KLUI2::nIncremente() { return 105; }
int CAny_KLUI2::nDecremente() { return 105; }
int CAny_KLUI4::Duplique(CAny*) const { return 105; }
int CAny_KLUI4::nGetSize(unsigned long*) const { return 105; }
int CAny_KLUI4::nGetAdr(void**) const { return 105; }
int CAny_KLUI4::nFillBuffer(void*) const { return 105; }
int CAny_KLUI4::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLUI4::nGetDataAdr(void**) const { return 105; }
int CAny_KLUI4::nFillDataBuffer(void*) const { return 105; }
int CAny_KLUI4::SetValue(const void*) { return 105; }
bool CAny_KLUI4::bIsPositive() const { return false; }
int CAny_KLUI4::nIncremente() { return 105; }
int CAny_KLUI4::nDecremente() { return 105; }
int CAny_KLUI8::Duplique(CAny*) const { return 105; }
int CAny_KLUI8::nGetSize(unsigned long*) const { return 105; }
int CAny_KLUI8::nGetAdr(void**) const { return 105; }
int CAny_KLUI8::nFillBuffer(void*) const { return 105; }
int CAny_KLUI8::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLUI8::nGetDataAdr(void**) const { return 105; }
int CAny_KLUI8::nFillDataBuffer(void*) const { return 105; }
int CAny_KLUI8::SetValue(const void*) { return 105; }
bool CAny_KLUI8::bIsPositive() const { return false; }
int CAny_KLUI8::nIncremente() { return 105; }
int CAny_KLUI8::nDecremente() { return 105; }
int CAny_KLI1::Duplique(CAny*) const { return 105; }
int CAny_KLI1::nGetSize(unsigned long*) const { return 105; }
int CAny_KLI1::nGetAdr(void**) const { return 105; }
int CAny_KLI1::nFillBuffer(void*) const { return 105; }
int CAny_KLI1::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLI1::nGetDataAdr(void**) const { return 105; }
int CAny_KLI1::nFillDataBuffer(void*) const { return 105; }
int CAny_KLI1::SetValue(const void*) { return 105; }
bool CAny_KLI1::bIsPositive() const { return false; }
int CAny_KLI1::nIncremente() { return 105; }
int CAny_KLI1::nDecremente() { return 105; }
int CAny_KLI2::Duplique(CAny*) const { return 105; }
int CAny_KLI2::nGetSize(unsigned long*) const { return 105; }
int CAny_KLI2::nGetAdr(void**) const { return 105; }
int CAny_KLI2::nFillBuffer(void*) const { return 105; }
int CAny_KLI2::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLI2::nGetDataAdr(void**) const { return 105; }
int CAny_KLI2::nFillDataBuffer(void*) const { return 105; }
int CAny_KLI2::SetValue(const void*) { return 105; }
bool CAny_KLI2::bIsPositive() const { return false; }
int CAny_KLI2::nIncremente() { return 105; }
int CAny_KLI2::nDecremente() { return 105; }
int CAny_KLI4::Duplique(CAny*) const { return 105; }
int CAny_KLI4::nGetSize(unsigned long*) const { return 105; }
int CAny_KLI4::nGetAdr(void**) const { return 105; }
int CAny_KLI4::nFillBuffer(void*) const { return 105; }
int CAny_KLI4::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLI4::nGetDataAdr(void**) const { return 105; }
int CAny_KLI4::nFillDataBuffer(void*) const { return 105; }
int CAny_KLI4::SetValue(const void*) { return 105; }
bool CAny_KLI4::bIsPositive() const { return false; }
int CAny_KLI4::nIncremente() { return 105; }
int CAny_KLI4::nDecremente() { return 105; }
int CAny_KLI8::Duplique(CAny*) const { return 105; }
int CAny_KLI8::nGetSize(unsigned long*) const { return 105; }
int CAny_KLI8::nGetAdr(void**) const { return 105; }
int CAny_KLI8::nFillBuffer(void*) const { return 105; }
int CAny_KLI8::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLI8::nGetDataAdr(void**) const { return 105; }
int CAny_KLI8::nFillDataBuffer(void*) const { return 105; }
int CAny_KLI8::SetValue(const void*) { return 105; }
bool CAny_KLI8::bIsPositive() const { return false; }
int CAny_KLI8::nIncremente() { return 105; }
int CAny_KLI8::nDecremente() { return 105; }
int CAny_KLUIX::Duplique(CAny*) const { return 105; }
int CAny_KLUIX::nGetSize(unsigned long*) const { return 105; }
int CAny_KLUIX::nGetAdr(void**) const { return 105; }
int CAny_KLUIX::nFillBuffer(void*) const { return 105; }
int CAny_KLUIX::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLUIX::nGetDataAdr(void**) const { return 105; }
int CAny_KLUIX::nFillDataBuffer(void*) const { return 105; }
int CAny_KLUIX::SetValue(const void*) { return 105; }
bool CAny_KLUIX::bIsPositive() const { return false; }
int CAny_KLUIX::nIncremente() { return 105; }
int CAny_KLUIX::nDecremente() { return 105; }
int CAny_KLCY::Duplique(CAny*) const { return 105; }
int CAny_KLCY::nGetSize(unsigned long*) const { return 105; }
int CAny_KLCY::nGetAdr(void**) const { return 105; }
int CAny_KLCY::nFillBuffer(void*) const { return 105; }
int CAny_KLCY::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLCY::nGetDataAdr(void**) const { return 105; }
int CAny_KLCY::nFillDataBuffer(void*) const { return 105; }
int CAny_KLCY::SetValue(const void*) { return 105; }
bool CAny_KLCY::bIsPositive() const { return false; }
int CAny_KLCY::nIncremente() { return 105; }
int CAny_KLCY::nDecremente() { return 105; }
int CAny_KLR4::Duplique(CAny*) const { return 105; }
int CAny_KLR4::nGetSize(unsigned long*) const { return 105; }
int CAny_KLR4::nGetAdr(void**) const { return 105; }
int CAny_KLR4::nFillBuffer(void*) const { return 105; }
int CAny_KLR4::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLR4::nGetDataAdr(void**) const { return 105; }
int CAny_KLR4::nFillDataBuffer(void*) const { return 105; }
int CAny_KLR4::SetValue(const void*) { return 105; }
bool CAny_KLR4::bIsPositive() const { return false; }
int CAny_KLR4::nIncremente() { return 105; }
int CAny_KLR4::nDecremente() { return 105; }
int CAny_KLR8::Duplique(CAny*) const { return 105; }
int CAny_KLR8::nGetSize(unsigned long*) const { return 105; }
int CAny_KLR8::nGetAdr(void**) const { return 105; }
int CAny_KLR8::nFillBuffer(void*) const { return 105; }
int CAny_KLR8::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLR8::nGetDataAdr(void**) const { return 105; }
int CAny_KLR8::nFillDataBuffer(void*) const { return 105; }
int CAny_KLR8::SetValue(const void*) { return 105; }
bool CAny_KLR8::bIsPositive() const { return false; }
int CAny_KLR8::nIncremente() { return 105; }
int CAny_KLR8::nDecremente() { return 105; }
CAny_KLDECIMAL::~CAny_KLDECIMAL() {}
int CAny_KLDECIMAL::Duplique(CAny*) const { return 105; }
int CAny_KLDECIMAL::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDECIMAL::nGetAdr(void**) const { return 105; }
int CAny_KLDECIMAL::nFillBuffer(void*) const { return 105; }
int CAny_KLDECIMAL::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDECIMAL::nGetDataAdr(void**) const { return 105; }
int CAny_KLDECIMAL::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDECIMAL::SetValue(const void*) { return 105; }
int CAny_KLDECIMAL::SetValue(const void*, unsigned long) { return 105; }
bool CAny_KLDECIMAL::bIsPositive() const { return false; }
int CAny_KLDATETIME::Duplique(CAny*) const { return 105; }
int CAny_KLDATETIME::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDATETIME::nGetAdr(void**) const { return 105; }
int CAny_KLDATETIME::nFillBuffer(void*) const { return 105; }
int CAny_KLDATETIME::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDATETIME::nGetDataAdr(void**) const { return 105; }
int CAny_KLDATETIME::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDATETIME::SetValue(const void*) { return 105; }
int CAny_KLDUREE::Duplique(CAny*) const { return 105; }
int CAny_KLDUREE::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDUREE::nGetAdr(void**) const { return 105; }
int CAny_KLDUREE::nFillBuffer(void*) const { return 105; }
int CAny_KLDUREE::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDUREE::nGetDataAdr(void**) const { return 105; }
int CAny_KLDUREE::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDUREE::SetValue(const void*) { return 105; }
CAny_KLBIN::~CAny_KLBIN() {}
int CAny_KLBIN::Duplique(CAny*) const { return 105; }
int CAny_KLBIN::nGetSize(unsigned long*) const { return 105; }
int CAny_KLBIN::nGetAdr(void**) const { return 105; }
int CAny_KLBIN::nFillBuffer(void*) const { return 105; }
int CAny_KLBIN::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLBIN::nGetDataAdr(void**) const { return 105; }
int CAny_KLBIN::nFillDataBuffer(void*) const { return 105; }
int CAny_KLBIN::SetValue(const void*) { return 105; }
int CAny_KLBIN::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLBUFFER::Duplique(CAny*) const { return 105; }
int CAny_KLBUFFER::nGetSize(unsigned long*) const { return 105; }
int CAny_KLBUFFER::nGetAdr(void**) const { return 105; }
int CAny_KLBUFFER::nFillBuffer(void*) const { return 105; }
int CAny_KLBUFFER::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLBUFFER::nGetDataAdr(void**) const { return 105; }
int CAny_KLBUFFER::nFillDataBuffer(void*) const { return 105; }
int CAny_KLBUFFER::SetValue(const void*) { return 105; }
int CAny_KLBUFFER::SetValue(const void*, unsigned long) { return 105; }
CAny_KLTABANY::~CAny_KLTABANY() {}
int CAny_KLTABANY::Duplique(CAny*) const { return 105; }
int CAny_KLTABANY::nGetSize(unsigned long*) const { return 105; }
int CAny_KLTABANY::nGetAdr(void**) const { return 105; }
int CAny_KLTABANY::nFillBuffer(void*) const { return 105; }
int CAny_KLTABANY::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLTABANY::nGetDataAdr(void**) const { return 105; }
int CAny_KLTABANY::nFillDataBuffer(void*) const { return 105; }
int CAny_KLTABANY::SetValue(const void*) { return 105; }
int CAny_KLTABANY::SetValue(const void*, unsigned long) { return 105; }
int CAny_KLTABANY::nFillUtilDataBuffer(void*) const { return 105; }
bool CAny_KLTABANY::s_bGetDirect(STTabAny&, const CAny&) { return false; }
void CAny_KLTABANY::s_SetDirect(CAny*, const STTabAny&) {}
CAny* CAny_KLTABANY::s_pclAlloueTableau(int) { return nullptr; }
CAny_KLMEMOIMG::~CAny_KLMEMOIMG() {}
int CAny_KLMEMOIMG::Duplique(CAny*) const { return 105; }
int CAny_KLMEMOIMG::nGetSize(unsigned long*) const { return 105; }
int CAny_KLMEMOIMG::nGetAdr(void**) const { return 105; }
int CAny_KLMEMOIMG::nFillBuffer(void*) const { return 105; }
int CAny_KLMEMOIMG::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLMEMOIMG::nGetDataAdr(void**) const { return 105; }
int CAny_KLMEMOIMG::nFillDataBuffer(void*) const { return 105; }
int CAny_KLMEMOIMG::SetValue(const void*) { return 105; }
CAny_KLCONVOYEUR::~CAny_KLCONVOYEUR() {}
int CAny_KLCONVOYEUR::Duplique(CAny*) const { return 105; }
int CAny_KLCONVOYEUR::nGetSize(unsigned long*) const { return 105; }
int CAny_KLCONVOYEUR::nGetAdr(void**) const { return 105; }
int CAny_KLCONVOYEUR::nFillBuffer(void*) const { return 105; }
int CAny_KLCONVOYEUR::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLCONVOYEUR::nGetDataAdr(void**) const { return 105; }
int CAny_KLCONVOYEUR::nFillDataBuffer(void*) const { return 105; }
int CAny_KLCONVOYEUR::SetValue(const void*) { return 105; }
CAny_KLPOLICE::~CAny_KLPOLICE() {}
int CAny_KLPOLICE::Duplique(CAny*) const { return 105; }
int CAny_KLPOLICE::nGetSize(unsigned long*) const { return 105; }
int CAny_KLPOLICE::nGetAdr(void**) const { return 105; }
int CAny_KLPOLICE::nFillBuffer(void*) const { return 105; }
int CAny_KLPOLICE::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLPOLICE::nGetDataAdr(void**) const { return 105; }
int CAny_KLPOLICE::nFillDataBuffer(void*) const { return 105; }
int CAny_KLPOLICE::SetValue(const void*) { return 105; }
CAny_KLOBJET_BASE::~CAny_KLOBJET_BASE() {}
int CAny_KLOBJET_BASE::Duplique(CAny*) const { return 105; }
int CAny_KLOBJET_BASE::nGetSize(unsigned long*) const { return 105; }
int CAny_KLOBJET_BASE::nGetAdr(void**) const { return 105; }
int CAny_KLOBJET_BASE::nFillBuffer(void*) const { return 105; }
int CAny_KLOBJET_BASE::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLOBJET_BASE::nGetDataAdr(void**) const { return 105; }
int CAny_KLOBJET_BASE::nFillDataBuffer(void*) const { return 105; }
int CAny_KLOBJET_BASE::SetValue(const void*) { return 105; }
CAny_KLDINO::~CAny_KLDINO() {}
int CAny_KLDINO::Duplique(CAny*) const { return 105; }
int CAny_KLDINO::nGetSize(unsigned long*) const { return 105; }
int CAny_KLDINO::nGetAdr(void**) const { return 105; }
int CAny_KLDINO::nFillBuffer(void*) const { return 105; }
int CAny_KLDINO::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLDINO::nGetDataAdr(void**) const { return 105; }
int CAny_KLDINO::nFillDataBuffer(void*) const { return 105; }
int CAny_KLDINO::SetValue(const void*) { return 105; }
int CAny_KLPOINT::Duplique(CAny*) const { return 105; }
int CAny_KLPOINT::nGetSize(unsigned long*) const { return 105; }
int CAny_KLPOINT::nGetAdr(void**) const { return 105; }
int CAny_KLPOINT::nFillBuffer(void*) const { return 105; }
int CAny_KLPOINT::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLPOINT::nGetDataAdr(void**) const { return 105; }
int CAny_KLPOINT::nFillDataBuffer(void*) const { return 105; }
int CAny_KLPOINT::SetValue(const void*) { return 105; }
int CAny_KLRECTANGLE::Duplique(CAny*) const { return 105; }
int CAny_KLRECTANGLE::nGetSize(unsigned long*) const { return 105; }
int CAny_KLRECTANGLE::nGetAdr(void**) const { return 105; }
int CAny_KLRECTANGLE::nFillBuffer(void*) const { return 105; }
int CAny_KLRECTANGLE::nGetDataSize(unsigned long*) const { return 105; }
int CAny_KLRECTANGLE::nGetDataAdr(void**) const { return 105; }
int CAny_KLRECTANGLE::nFillDataBuffer(void*) const { return 105; }
int CAny_KLRECTANGLE::SetValue(const void*) { return 105; }

}  // namespace vj
