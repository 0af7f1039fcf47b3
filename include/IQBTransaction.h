// IQBTransaction: the local transaction of an engine context, run by the
// transaction component (interface 141 of component 14), as the tables of
// local files call it. Each write of a file that takes part registers its
// operation (operation codes 0 add, 3 write at a number, 16 modify, 18 cross
// out, 21 delete), gives the before-image of the record it changes, and then
// validates the operation registered last, or cancels it when it fails.
// A refusal (false) is explained by vpclGetError, which the table copies
// into an engine error.
//
// The component serves it as object 141 ("QBTransaction"), a new one per
// request, which runs one local transaction at a time for the engine
// context that starts it: it records the station, starts (writing the
// transaction file), commits (the writes kept, the records' marks freed),
// rolls back (the before-images put back through the context's
// transaction-buffer operations), and undoes or reports the interrupted
// transactions of a transaction file. vRelease frees it.
//
// Slot order: the eight operations of the writes, the seven of the
// transaction below, then the destructor. Belongs to one engine context,
// used by its thread.
#pragma once

namespace vj {

class CXError;
class IQBContextExtended;

class IQBTransaction {
 public:
  // Registers an operation of the file named pszFichier (the access's
  // name) on record llRecord; nOptions is the write's options & 0x4000000,
  // with kAJOUT_EN_FIN for an add whose number is past the end of the file
  // (every number from it on is then a record nobody has written yet).
  static constexpr unsigned long long kAJOUT_EN_FIN = 0x100000000ull;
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

  // ---- The transaction. Each answers false with the reason in
  // vpclGetError.
  static constexpr int kOBJET = 141;
  static constexpr int kCOMPOSANTE = 14;
  static constexpr const wchar_t* kNOM = L"QBTransaction";
  // The size of the description buffer of vnQueryInterrupted, its zero
  // included.
  static constexpr int kTAILLE_DESCRIPTION = 1025;
  // The station recorded with the transactions that follow (null or empty:
  // none).
  virtual bool vbSetStation(const wchar_t* pszStation) = 0;
  // Starts a local transaction of piContexte in the transaction file
  // pszFichier (null: "QBTransaction.trs" of the current directory) for
  // the files of pszListe (null or "*": every file); nReserve is 0.
  virtual bool vbStart(IQBContextExtended* piContexte, const wchar_t* pszFichier, const wchar_t* pszListe,
                       int nReserve) = 0;
  virtual bool vbCommit(int nReserve) = 0;
  virtual bool vbRollback(int nReserve) = 0;
  // Undoes every interrupted transaction of the transaction file through
  // piContexte; a damaged one is not replayed (its error).
  virtual bool vbRollbackInterrupted(IQBContextExtended* piContexte, const wchar_t* pszFichier) = 0;
  // The number of an interrupted transaction of the transaction file (-1:
  // none), its description in pszTexte (nTaille characters with the zero).
  virtual int vnQueryInterrupted(IQBContextExtended* piContexte, const wchar_t* pszFichier, wchar_t* pszTexte,
                                 int nTaille) = 0;
  // Frees the object (a running transaction is left as interrupted).
  virtual void vRelease() = 0;

 protected:
  ~IQBTransaction() = default;
};

}  // namespace vj
