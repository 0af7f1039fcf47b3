// CReindexArray: the external sort of a rebuild. Elements (a key, then its
// record number, 4 bytes little-endian or 8 in a huge file: a full key)
// are collected in blocks that fit in one sort buffer sized from the
// available memory; a full block is sorted and spilled whole to a
// temporary file ("qb" in the chosen directory), and at the end the blocks
// are merged back in the tree's order, each through its slice of the
// buffer. A single block never touches the disk. Temporary files are
// deleted as they are used up, and by the destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CBTree;
class CDiskFile;

class CReindexArray {
 public:
  static constexpr unsigned int kSOURCE = 23;  // internal references 23.<site>

  struct stBLOCK {
    u8* pDonnees = nullptr;
    u32 nCharges = 0;
    u32 nPosition = 0;
    std::unique_ptr<CDiskFile> pclFichier;
    std::string sChemin;
    ~stBLOCK();
  };

  CReindexArray(bool bHuge, u32 nKeyLength, CBTree* pclTree);
  virtual ~CReindexArray();
  CReindexArray(const CReindexArray&) = delete;
  CReindexArray& operator=(const CReindexArray&) = delete;

  void xBeginInsert(i64 nExpected, const wchar_t* pszDirectory);
  void xInsert(const u8* pKey, i64 nRecord);
  void xEndInsert();
  bool bGetFirst(const u8** ppKey, i64* pnRecord);
  bool bGetNext(const u8** ppKey, i64* pnRecord);

  u32 nGetElementSize() const { return m_nTailleElement; }
  bool bHuge() const { return m_bHuge; }
  u64 nGetMaxPerBlock() const { return m_nMaxParBloc; }
  u64 nGetBufferSize() const { return m_nTailleBuffer; }
  size_t nGetBlockCount() const { return m_tabBlocs.size(); }
  const std::string& sGetDirectory() const { return m_sRepertoire; }
  // Sorts n elements in place, the tree's order (the random swaps first).
  void _xSort(u8* p, u32 n);

 protected:
  // Bytes of physical memory the sort may use.
  virtual u64 nGetAvailableMemory() const;
  // Free bytes of the file system of the directory; -1 when unknown.
  virtual i64 nGetFreeSpace(const std::string& sDirectory) const;
  virtual u64 _xvnCalculateMaxKeyAndAllocateBuffer(i64 nExpected, const wchar_t* pszDirectory);
  // The sort buffer of that many bytes, reserved: its pages cost memory
  // only once written. False when the memory is lacking.
  virtual bool _vbAllocateBuffer(u64 nBytes);
  // The directory of the spilled blocks (UTF-8).
  void _SetDirectory(const std::string& s) { m_sRepertoire = s; }

 private:
  int __nCompare(const u8* a, const u8* b) const;
  void __Echange(u8* a, u8* b);
  void _QuickMix(u8* p, u32 n);
  void _QSort(u8* p, u32 n);
  void _xCheckDiskSpace(u64 nBytes, const wchar_t* pszDirectory);
  void _xSerialize(stBLOCK* pBloc);
  bool _xbLoadNextBlock(stBLOCK* pBloc);
  bool _xbGetCurMin(const u8** ppKey, i64* pnRecord);
  u8* pElement(u8* p, u64 i) const { return p + i * m_nTailleElement; }

  bool m_bHuge;
  u32 m_nLongueurCle;
  u32 m_nTailleOffset;
  u32 m_nTailleElement;
  std::vector<std::unique_ptr<stBLOCK>> m_tabBlocs;
  u64 m_nTailleBuffer = 0;
  // Anonymous pages, zero until written.
  struct stBUFFER {
    u8* p = nullptr;
    u64 n = 0;
    stBUFFER() = default;
    stBUFFER(const stBUFFER&) = delete;
    stBUFFER& operator=(const stBUFFER&) = delete;
    ~stBUFFER() { clear(); }
    bool bAllocate(u64 nBytes);
    void clear();
    u8* data() const { return p; }
  };
  stBUFFER m_tabBuffer;
  u64 m_nTranche = 0;
  std::vector<u8> m_tabTampon;
  u64 m_nMaxParBloc = 0;
  i64 m_nAttendus = -1;
  std::string m_sRepertoire;
  bool m_bVerifDisqueFaite = false;
  CBTree* m_pclArbre;
};

}  // namespace vj
