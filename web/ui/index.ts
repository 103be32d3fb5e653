export { ToastHost } from "./toasts/ToastHost";
export { showToast, useToasts, type Toast, type ToastTone } from "./toasts/toastStore";
export { Dialog } from "./dialog/Dialog";
export * from "./receipt";
export { LanguagePicker } from "./language/LanguagePicker";
export { Flag } from "./language/Flag";
export { FileButton } from "./files/FileButton";
export { DocumentIcon } from "./icons/DocumentIcon";
export { IconMenu } from "./icons/IconMenu";
