// IQBTransaction: the local transaction of an engine context, run by the
// transaction component (interface 141 of component 14), as the tables of
// local files call it. Each write of a file that takes part registers its
// operation (operation codes 0 add, 3 write at a number, 16 modify, 18 cross
// out, 21 delete), gives the before-image of the record it changes, and then
// validates the operation registered last, or cancels it when it fails.
// A refusal (false) is explained by vpclGetError, which the table copies
// into an engine error.
//
// Slot order: the eight operations below, then the destructor. Belongs to
// one engine context, used by its thread.
#pragma once

namespace vj {

class CXError;

class IQBTransaction {
 public:
  // Registers an operation of the file named pszFichier (the access's
  // name) on record llRecord; nOptions is the write's options & 0x4000000.
  virtual bool vbRegisterOperation(int eOperation, const wchar_t* pszFichier, long long llRecord,
                                   unsigned long long nOptions) = 0;
  virtual bool vbValidateOperation() = 0;
  virtual void vCancelOperation() = 0;
  // The record as it is in the file before the operation: its data bytes
  // (nTaille, its size on disk) and its null-flag bytes.
  virtual void vSetRecordBeforeImage(const unsigned char* pbyDonnees, unsigned int nTaille,
                                     const unsigned char* pbyNull, unsigned int nTailleNull) = 0;
  // The memo value of memo index nMemo held in the file record.
  virtual void vSetMemoBeforeImage(unsigned int nMemo, const void* pAdresse, unsigned int nTaille) = 0;
  // The reason of the last refusal.
  virtual const CXError* vpclGetError() = 0;
  // Whether the file takes part in the transaction.
  virtual bool vbParticipates(const wchar_t* pszFichier) = 0;
  // The packed header of a binary memo (coded), for memo index nMemo.
  virtual void vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* pby, unsigned int n) = 0;

 protected:
  ~IQBTransaction() = default;
};

}  // namespace vj
