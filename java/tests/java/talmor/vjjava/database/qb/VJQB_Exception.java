package talmor.vjjava.database.qb;

/** An engine error thrown to Java: its user error code and message. */
public class VJQB_Exception extends RuntimeException {
  private final int code;

  public VJQB_Exception(int code, String message) {
    super(message);
    this.code = code;
  }

  public int getCode() {
    return code;
  }
}
