export { ToastHost } from "./toasts/ToastHost";
export { showToast, useToasts, type Toast, type ToastTone } from "./toasts/toastStore";
export { Dialog } from "./dialog/Dialog";
export * from "./receipt";
