// Dates written the French way by the browser's own formatter. Each formatter is made on its first use,
// not when its module is loaded: the dashboard's modules are loaded as soon as the station picker has
// painted, and a formatter made then loads the language's calendar data for a view not yet shown.

/** A formatter of `options` in fr-FR, made the first time it formats. */
export function formatDate(options) {
  let format = null
  return { format: (date) => (format ??= new Intl.DateTimeFormat('fr-FR', options)).format(date) }
}
