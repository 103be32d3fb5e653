type Opener = () => void;

let opener: Opener | null = null;

/**
 * The profile form registers how to open its delete-account dialog while it is on screen, so the
 * assistant can offer it. Returns the function that ends the registration.
 */
export function registerDeleteDialogOpener(open: Opener): () => void {
  opener = open;
  return () => {
    if (opener === open) opener = null;
  };
}

/** Opens the delete-account dialog if the profile form is on screen; false otherwise. */
export function openDeleteAccountDialog(): boolean {
  if (!opener) return false;
  opener();
  return true;
}
