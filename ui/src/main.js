import { createApp } from 'vue'
import './style.css'
import App from './App.vue'
import { invoke } from './bridge.js'

// End-to-end scripts call the application's commands through the page.
window.invoke = invoke

createApp(App).mount('#app')
