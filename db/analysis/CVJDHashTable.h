// The index tables of an analysis file: pairs (key, offset of a record in
// the decoded content), kept in hash tables with 7 buckets at the start. A
// key stored twice finds the entry added last. On file a table is its
// entries one after the other (the count is the one of its entry):
//   by name        string (mode of the version), u64 offset
//   by identifier  i64, u64 offset
//   by index       u32 key (long form) or u16 key (short form), u64 offset
// Only the low 32 bits of an offset are kept. An object manager keeps the
// four tables of one kind of record, stored as one block in that order
// (names, GUIDs, identifiers, short indexes).
#pragma once

#include <vector>

#include "db/analysis/CVJBufferMutex.h"
#include "db/analysis/VJDFormat.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

// Common ground: values are offsets; the key kind is the derived table's.
class CVJDHashTableBase : public CHashTableBounce {
 public:
  CVJDHashTableBase() : CHashTableBounce(7) {}
  // The offset of a key; false when absent.
  bool bGetOffset(const void* pKey, u32* po) const;
  // Positioned read of the record at a key (under the buffer's mutex).
  template <typename T>
  bool xbGetInfo(CVJBufferMutex* pBuffer, const void* pKey, T* pRecord, u16 wVersion) const {
    u32 o;
    if (!bGetOffset(pKey, &o)) return false;
    std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
    pBuffer->xSeekVJD(o);
    pRecord->Read(pBuffer, wVersion);
    return true;
  }
  // The identifier of the record at a key: its first i64, after its version
  // byte from version 1550 on.
  bool xbGetInfoJeton(CVJBufferMutex* pBuffer, const void* pKey, i64* pJeton, u16 wVersion) const;

 protected:
  // Refuses counts the format cannot hold (its counters are 16 bits wide).
  static void __xVerifieNombre(CVJBufferMutex* pBuffer, u32 n);
};

// Keys: owned copies of names, compared and hashed logically (no case, no accents).
class CVJDHashTableStr : public CVJDHashTableBase {
 public:
  CVJDHashTableStr();
  ~CVJDHashTableStr() override;
  void Ajoute(const wchar_t* pszNom, u32 o);
  bool bGetOffset(const wchar_t* pszNom, u32* po) const;
  // Replaces the content by the stored entries (read with the version).
  void xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st, u16 wVersion);
  // Appends the entries at the cursor (mode 2 in code page 1252, or mode 4).
  void xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  // Removes a name, giving its offset; false when absent.
  bool bSupprime(const wchar_t* pszNom, u32* po);
  void Vide();
};

// Keys: owned cells of one i64, compared whole; hash high XOR low.
class CVJDHashTableI8 : public CVJDHashTableBase {
 public:
  CVJDHashTableI8();
  ~CVJDHashTableI8() override;
  void Ajoute(i64 llJeton, u32 o);
  bool bGetOffset(i64 llJeton, u32* po) const;
  void xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st);
  void xWrite(CVJBuffer* pBuffer) const;
  bool bSupprime(i64 llJeton);
  void xDeleteAll();
  static int nVJDI8Cmp(const void* p1, const void* p2);
  static unsigned dwVJDI8HashVal(const void* p);
};

// Keys: 16-bit indexes held in the key slot.
class CVJDHashTable : public CVJDHashTableBase {
 public:
  CVJDHashTable();
  void Ajoute(u32 nIndice, u32 o);
  bool bGetOffset(u32 nIndice, u32* po) const;
  bool xbGetInfoJeton(CVJBufferMutex* pBuffer, u32 nIndice, i64* pJeton, u16 wVersion) const;
  void xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st);
  void xReadShort(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st);
  void xWrite(CVJBuffer* pBuffer) const;
  void xWriteShort(CVJBuffer* pBuffer) const;
  bool bSupprime(u32 nIndice);
  void Vide();
  // After n entries were removed from keys 0, 1, 2 ...: the keys become
  // 0, 1, 2 ... again in the order of their former numbers.
  void ReordonneIndice(u32 n);
  static int nVJDUI2Cmp(const void* p1, const void* p2);
  static unsigned dwVJDUI2HashVal(const void* p);

 private:
  void __xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st, bool bShort);
  void __xWrite(CVJBuffer* pBuffer, bool bShort) const;
};

// The index tables of one kind of record (tables, links).
class CVJDObjectManager {
 public:
  explicit CVJDObjectManager(CVJBufferMutex* pBuffer = nullptr) : m_pBuffer(pBuffer) {}
  virtual ~CVJDObjectManager() = default;
  void SetBuffer(CVJBufferMutex* p) { m_pBuffer = p; }
  bool bEstCharge() const { return m_bCharge; }
  void xLoad(const _stVJDOFFSET& st, u16 wVersion) {
    xRead(st, wVersion);
    m_bCharge = true;
  }
  // Reads the block; nothing when the offset is -1.
  virtual void xRead(const _stVJDOFFSET& st, u16 wVersion);
  virtual void xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  virtual int nNbElement() const { return static_cast<int>(m_clNoms.dwGetNumElement()); }
  virtual void xSupprimeTout();
  // Offsets by key; an empty name or GUID gives false.
  bool bGetOffsetIndice(u32 n, u32* po) const { return m_clIndices.bGetOffset(n, po); }
  bool bGetOffsetNom(const wchar_t* psz, u32* po) const;
  bool bGetOffsetGUID(const wchar_t* psz, u32* po) const;
  bool bGetOffsetJeton(i64 ll, u32* po) const { return m_clJetons.bGetOffset(ll, po); }
  bool xbGetInfoJeton(u32 nIndice, i64* pJeton, u16 wVersion) const {
    return m_clIndices.xbGetInfoJeton(m_pBuffer, nIndice, pJeton, wVersion);
  }
  // Removes one record from the four tables (absent keys are ignored).
  void Supprime(u32 nIndice, i64 llJeton, const wchar_t* pszNom, const wchar_t* pszGUID);

  CVJDHashTableStr& clNoms() { return m_clNoms; }
  CVJDHashTableStr& clGUIDs() { return m_clGUIDs; }
  CVJDHashTableI8& clJetons() { return m_clJetons; }
  CVJDHashTable& clIndices() { return m_clIndices; }

 protected:
  CVJBufferMutex* m_pBuffer;
  bool m_bCharge = false;
  CVJDHashTableStr m_clNoms;
  CVJDHashTableStr m_clGUIDs;
  CVJDHashTableI8 m_clJetons;
  CVJDHashTable m_clIndices;
};

// The item tables of one table: the four tables of an object manager and
// the items by logical index (keys compared as u16). The block on file adds
// a short logical-index table after the short index table.
class CVJDObjectManagerIndiceLogique : public CVJDObjectManager {
 public:
  explicit CVJDObjectManagerIndiceLogique(CVJBufferMutex* pBuffer = nullptr) : CVJDObjectManager(pBuffer) {}
  void xRead(const _stVJDOFFSET& st, u16 wVersion) override;
  void xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const override;
  void xSupprimeTout() override;
  bool bGetOffsetIndiceLogique(u32 n, u32* po) const { return m_clIndicesLogiques.bGetOffset(n, po); }
  CVJDHashTable& clIndicesLogiques() { return m_clIndicesLogiques; }

 private:
  CVJDHashTable m_clIndicesLogiques;
};

// CTabJeton: the identifiers a table description keeps.
class CTabJeton : public std::vector<i64> {
 public:
  int nFind(i64 ll) const;
  void xAjoute(i64 ll) {
    if (nFind(ll) < 0) push_back(ll);
  }
  static int nCompareJeton(const void* p1, const void* p2);
};

}  // namespace vj
