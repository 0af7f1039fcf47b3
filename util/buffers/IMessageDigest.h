// IMessageDigest: the interface of every message digest of the system (the
// SHA family, the protocol digest, HMAC, MD5), and CMessageDigestBase, the
// reference-counted base that the implementations derive from.
//
// A digest is fed bytes in any number of chunks with AddData, gives its
// result with FinalDigest (dwGetDigestSize() bytes) and is made reusable
// with Reset. Keyed digests answer bHasKey() true and take their key with
// SetKey. Objects cross libraries through this table, so the slot order
// (the version slots, the destructors, Release, AddRef, pQueryProxy,
// AddData, FinalDigest, Reset, dwGetBlockSize, dwGetDigestSize, bHasKey,
// SetKey) is fixed.
//
// The reference count changes atomically; feeding and finishing a digest
// is not locked and belongs to one thread at a time.
#pragma once

#include "include/IStdVersion.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IMessageDigest : public IStdVersion {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  // The component number of the library that holds the object.
  int nGetDllNum() override { return ms_nDllNum; }

  virtual ~IMessageDigest() = default;

  // Gives back one reference; at 0 destroys the object and returns 0.
  virtual u32 Release() = 0;
  // Takes one reference; returns the count read afterwards.
  virtual u32 AddRef() = 0;
  virtual void* pQueryProxy(int nObject) = 0;

  // Feeds nLength bytes. REQUIRES: pData points at nLength bytes (it may be
  // null when nLength is 0).
  virtual void AddData(const unsigned char* pData, unsigned int nLength) = 0;
  // Writes dwGetDigestSize() bytes to pDigest.
  virtual void FinalDigest(unsigned char* pDigest) = 0;
  virtual void Reset() = 0;

  // Bytes per block of the compression function (what HMAC pads its key to).
  virtual u32 dwGetBlockSize() { return 64; }
  virtual u32 dwGetDigestSize() = 0;
  virtual bool bHasKey() { return false; }
  virtual void SetKey(const unsigned char* /*pKey*/, unsigned int /*nLength*/) {}

  // Digests the whole content of a file (opened read only, no share lock)
  // into pDigest (dwGetDigestSize() bytes); an empty file is the empty
  // message. Throws the disk file's error when the file cannot be opened or
  // read; the file is closed on every path.
  void xDigestFile(const wchar_t* pszFile, unsigned char* pDigest);

  // The utility library is linked into every deliverable; the module base
  // of each sets its own component number here when the library starts
  // (0 the virtual machine, 7 the database engine).
  static int ms_nDllNum;
};

// The reference count comes from CVJUnknown: Release and dwRelease give back
// the same references, so a holder may release through either face.
class CMessageDigestBase : public IMessageDigest, public CVJUnknown {
 public:
  u32 Release() override { return dwRelease(); }
  u32 AddRef() override { return dwAddRef(); }
  void* pQueryProxy(int /*nObject*/) override { return nullptr; }

  // True once bytes have been fed since construction or the last Reset.
  bool bDonneesAjoutees() const { return m_bDonneesAjoutees; }

 protected:
  bool m_bDonneesAjoutees = false;  // set by AddData, cleared by Reset
};

}  // namespace vj
