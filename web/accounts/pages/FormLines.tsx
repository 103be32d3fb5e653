/** The alert line for errors and the status line for successes under a form. */
export function FormLines({ alert, status }: { readonly alert: string; readonly status: string }) {
  return (
    <>
      <p className="account-alert" role="alert" data-testid="account-alert">
        {alert}
      </p>
      <p className="account-status" role="status" data-testid="account-status">
        {status}
      </p>
    </>
  );
}
