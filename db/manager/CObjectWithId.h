// Engine objects named by a 32-bit id in the engine manager's object
// registry (CQBManager::dwGetIdFromObject), so that callers of other
// libraries hold ids rather than pointers.
//
// CObjectWithId: a base holding one id, 0 when none; its destruction
// removes a non-zero id from the registry. CAutoObjectId: a scoped id,
// registered at construction and removed at destruction. CDiskFileWithId: a
// disk file that is also such an object; its id is asked for on first use
// with the disk-file kind.
//
// Every lookup checks the kind: an unknown id or one of another kind
// throws the engine's error 72357. Without a running engine manager no id
// is given (0) and every lookup fails.
#pragma once

#include "util/files/CDiskFile.h"

namespace vj {

class ISQLFilter;

class CObjectWithId {
 public:
  enum eObjectWithIdType : unsigned char {
    eITEM_DATA = 1,    // an item value of a data access
    eDATA_ACCESS = 3,  // a data access
    eQUERY_REC_COUNT = 4,  // the record count of an access
    eFILTRE_SQL = 6,   // an SQL filter
    eDISK_FILE = 8,    // a disk file
    eFICHIER_ENVOYE = 9,  // a table's file a server reads back (CXFile)
  };

  CObjectWithId() = default;
  CObjectWithId(const CObjectWithId&) = delete;
  CObjectWithId& operator=(const CObjectWithId&) = delete;
  virtual ~CObjectWithId();

 protected:
  // Gives the id back; the next request makes a new one.
  void RetireId();
  unsigned int m_nId = 0;  // 0: none asked for yet
};

class CAutoObjectId {
 public:
  CAutoObjectId(const void* pObjet, CObjectWithId::eObjectWithIdType eType);
  ~CAutoObjectId();
  CAutoObjectId(const CAutoObjectId&) = delete;
  CAutoObjectId& operator=(const CAutoObjectId&) = delete;
  unsigned int dwGetId() const { return m_nId; }

 private:
  unsigned int m_nId;
};

class CDiskFileWithId : public CDiskFile, public CObjectWithId {
 public:
  CDiskFileWithId() = default;
  ~CDiskFileWithId() override = default;
  // The file's id; the first call registers it.
  unsigned int dwGetIdFromObject();
};

// The object registered under nId with the disk-file kind (8) or the SQL
// filter kind (6); null for 0; 72357 for an unknown id or another kind.
CDiskFileWithId* xpclGetObjectFromIdCDiskFileWithId(unsigned int nId);
ISQLFilter* xpclGetObjectFromIdISQLFilter(unsigned int nId);
// The object registered under nId with the given kind; null for 0; 72357
// for an unknown id or another kind.
void* xpGetObjectFromIdOfKind(unsigned int nId, CObjectWithId::eObjectWithIdType eType);
// An id for an object of a kind (0 without engine manager).
unsigned int dwGetIdOfObject(const void* pObjet, CObjectWithId::eObjectWithIdType eType);

}  // namespace vj
